#include "app/relay.h"

#include "net/transport/udp.h"

namespace vorrel::app {

namespace {
// How long one wait for traffic may last, so a stop is noticed soon.
constexpr int kServiceWaitMs = 10;
}

int RunRelay(const RelayOptions& options, const std::atomic<bool>& stop, std::FILE* out, std::FILE* err) {
    net::UdpLimits limits;
    if (options.maxPeersPerAddress) limits.maxPeersPerAddress = static_cast<size_t>(*options.maxPeersPerAddress);
    net::UdpRelay relay(static_cast<uint16_t>(options.port), {}, "", limits);
    if (!relay.Ok()) {
        std::fprintf(err, "vorrel: cannot open UDP port %d for the relay\n", options.port);
        return 1;
    }
    std::fprintf(out, "vorrel relay: serving on UDP port %u\n", relay.Port());
    std::fflush(out);
    while (!stop.load()) relay.Service(kServiceWaitMs);
    const net::RelayStats& stats = relay.Relay().Stats();
    std::fprintf(out, "vorrel relay: stopped after %llu messages in, %llu peers dropped\n",
                 static_cast<unsigned long long>(stats.messagesIn), static_cast<unsigned long long>(stats.peersDropped));
    return 0;
}

}  // namespace vorrel::app
