// The relay's handling of what its peers send: the input is a log of packets from up to eight
// connections (packet_log.h), replayed into a relay one millisecond apart. However the bytes
// look, the relay must neither fail nor keep anything of a peer once every peer has gone.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "fuzz/packet_log.h"
#include "net/relay/relay_server.h"

namespace {

using namespace vorrel;

// Takes the relay's answers and notes the connections it closes; the transport reports nothing
// more of a connection the relay closed.
struct Sink : net::RelaySink {
    std::array<net::PeerId, fuzz::kConnections> peers{};
    void Send(net::PeerId, net::Channel, std::span<const uint8_t>) override {}
    void Disconnect(net::PeerId peer) override {
        for (auto& p : peers)
            if (p == peer) p = 0;
    }
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "relay_peer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sink sink;
    net::RelayServer relay(sink);
    net::PeerId nextPeer = 1;
    int64_t now = 0;
    fuzz::ReadLog({data, size}, [&](const fuzz::LogRecord& record) {
        now += 1000;
        net::PeerId& peer = sink.peers[static_cast<size_t>(record.connection)];
        if (record.closed) {
            if (peer) relay.OnDisconnected(peer, now);
            peer = 0;
        } else {
            if (!peer) {
                peer = nextPeer++;
                relay.OnConnected(peer, now);
            }
            relay.OnPacket(peer, record.channel, record.packet, now);
        }
        relay.Update(now);
        relay.Flush();
    });
    for (net::PeerId peer : sink.peers)
        if (peer) relay.OnDisconnected(peer, now);
    relay.Update(now);
    if (relay.PeerCount() != 0) Fail("a peer outlived its connection");
    if (relay.PoolCount() != 0) Fail("a version pool outlived its last peer");
    return 0;
}
