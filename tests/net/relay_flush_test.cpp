#include <gtest/gtest.h>

#include <vector>

#include "net/core/wire.h"
#include "net/relay/relay_server.h"

namespace vorrel::net {
namespace {

/// Notes which peer each packet the relay sends goes to, in order.
struct RecordingSink : RelaySink {
    std::vector<PeerId> sentTo;
    void Send(PeerId peer, Channel, std::span<const uint8_t>) override { sentTo.push_back(peer); }
    void Disconnect(PeerId) override {}
};

Bytes Greeting() {
    wire::Hello hello;
    hello.set_app_version("Flush_1");
    Bytes bytes;
    AppendMessage(bytes, wire::ClientMessage::kHello, hello);
    return bytes;
}

// Each greeting is answered with a welcome; the peers greet in the order 3, 1, 4, 2.
class WelcomedPeers : public ::testing::Test {
protected:
    WelcomedPeers() {
        for (PeerId peer : order) {
            relay.OnConnected(peer, 0);
            relay.OnPacket(peer, Channel::Reliable, Greeting(), 0);
        }
    }
    const std::vector<PeerId> order{3, 1, 4, 2};
    RecordingSink sink;
    RelayServer relay{sink};
};

TEST_F(WelcomedPeers, APartialFlushSendsThoseWaitingLongestAndKeepsTheRestWaiting) {
    EXPECT_EQ(relay.WaitingPeers(), 4u);
    relay.FlushOldest(2);
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 1}));
    EXPECT_EQ(relay.WaitingPeers(), 2u);
    // A peer already sent to that gets something new waits behind those still waiting.
    wire::Ping ping;
    ping.set_client_time_us(1);
    Bytes packet;
    AppendMessage(packet, wire::ClientMessage::kPing, ping);
    relay.OnPacket(3, Channel::Reliable, packet, 0);
    relay.Flush();
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 1, 4, 2, 3}));
    EXPECT_EQ(relay.WaitingPeers(), 0u);
}

TEST_F(WelcomedPeers, APeerThatLeavesWhileWaitingIsNotSentTo) {
    relay.OnDisconnected(1, 0);
    relay.FlushOldest(10);
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 4, 2}));
}

}  // namespace
}  // namespace vorrel::net
