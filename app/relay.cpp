/*
 * Serves a UDP relay until the stop flag is set, alone or as a node of a cluster. The socket is
 * opened first because the node's default address contains the port the relay reports. The
 * directory is then started and handed to the relay before the service loop begins, so the loop
 * never runs half joined. On stop the node leaves the directory first, and the traffic totals are
 * printed last.
 */
#include "app/relay.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "net/cluster/redis_directory.h"
#include "net/transport/udp.h"

namespace vorrel::app {

namespace {

// How long one wait for traffic may last, so a stop is noticed soon.
constexpr int kServiceWaitMs = 10;

// The buffer starts zeroed and its last byte is held back, so the name is terminated even if
// gethostname cuts it short. A failed call or an empty name gives "localhost".
std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// Requires options.cluster to be set; it is dereferenced unchecked.
net::ClusterSettings ClusterSettingsFor(const RelayOptions& options, uint16_t port, std::FILE* err) {
    net::ClusterSettings settings;
    settings.redisHost = options.cluster->first;
    settings.redisPort = options.cluster->second;
    // On a host named "alpha" with port 4000 the default is "alpha:4000". The node name below
    // falls back to this value, so the address must be settled first.
    settings.address = options.advertise.empty() ? HostName() + ":" + std::to_string(port) : options.advertise;
    settings.nodeName = options.nodeName.empty() ? settings.address : options.nodeName;
    // Captures the stream pointer by value, so `err` must stay open for as long as the callback
    // may be called.
    settings.report = [err](const std::string& line) {
        std::fprintf(err, "vorrel relay: %s\n", line.c_str());
        std::fflush(err);
    };
    return settings;
}

}  // namespace

int RunRelay(const RelayOptions& options, const std::atomic<bool>& stop, std::FILE* out, std::FILE* err) {
    net::UdpLimits limits;
    if (options.maxPeers) limits.maxPeers = static_cast<size_t>(*options.maxPeers);
    if (options.maxPeersPerAddress) limits.maxPeersPerAddress = static_cast<size_t>(*options.maxPeersPerAddress);
    // The directory outlives the relay that uses it.
    std::optional<net::RedisDirectory> directory;
    net::RelaySettings settings;
    // Milliseconds to microseconds, widened to 64 bits before multiplying: 250 becomes 250,000.
    if (options.staleUpdateMs) settings.staleUpdateUs = int64_t{*options.staleUpdateMs} * 1000;
    net::UdpRelay relay(static_cast<uint16_t>(options.port), settings, "", limits);
    if (!relay.Ok()) {
        std::fprintf(err, "vorrel: cannot open UDP port %d for the relay\n", options.port);
        return 1;
    }
    std::fprintf(out, "vorrel relay: serving on UDP port %u, up to %zu connections on %zu sockets of %d kB receive buffer\n",
                 relay.Port(), limits.maxPeers, relay.HostCount(), relay.ReceiveBufferBytes() / 1024);
    if (options.cluster) {
        const net::ClusterSettings settings = ClusterSettingsFor(options, relay.Port(), err);
        // The default name can fail this too: a host name of 30 characters plus ":4000" makes 35,
        // over the limit of 32.
        if (!net::ValidNodeName(settings.nodeName)) {
            std::fprintf(err, "vorrel: '%s' cannot name a node (1 to 32 letters, digits, '.', '-', '_' or ':'); give --node-name\n",
                         settings.nodeName.c_str());
            return 1;
        }
        directory.emplace(settings);
        std::string error;
        if (!directory->Start(error)) {
            std::fprintf(err, "vorrel: cannot join the cluster: %s\n", error.c_str());
            return 1;
        }
        // Reached only once Start has succeeded. The relay gets a pointer into the optional, which
        // must not be reset or emplaced again while the relay is in use.
        relay.Relay().SetDirectory(&*directory);
        std::fprintf(out, "vorrel relay: node %s, reached at %s, in the cluster at redis://%s:%u\n",
                     settings.nodeName.c_str(), settings.address.c_str(), settings.redisHost.c_str(),
                     static_cast<unsigned>(settings.redisPort));
    }
    // The loop below may run for hours, so the startup lines are pushed out before it.
    std::fflush(out);
    while (!stop.load()) relay.Service(kServiceWaitMs);
    // Done while the relay still exists, and only if a cluster was joined.
    if (directory) directory->Leave();
    const net::RelayStats& stats = relay.Relay().Stats();
    std::fprintf(out,
                 "vorrel relay: stopped after %llu messages in %llu datagrams, %llu deliveries in %llu datagrams out, "
                 "%llu stale updates dropped, %llu peers dropped\n",
                 static_cast<unsigned long long>(stats.messagesIn), static_cast<unsigned long long>(relay.DatagramsReceived()),
                 static_cast<unsigned long long>(stats.deliveries), static_cast<unsigned long long>(relay.DatagramsSent()),
                 static_cast<unsigned long long>(stats.staleDropped), static_cast<unsigned long long>(stats.peersDropped));
    return 0;
}

}  // namespace vorrel::app
