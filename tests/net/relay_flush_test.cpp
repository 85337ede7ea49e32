/*
 * Drives a RelayServer by hand, without a network or a clock: packets go in through OnPacket with
 * a time in microseconds, and a recording sink notes what each flush sends. What a peer is owed
 * waits for a flush, and FlushOldest serves up to the given number of peers, longest waiting
 * first. The first tests check that order; the StaleUpdates tests check which stream updates are
 * dropped by age when a flush comes late.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/core/wire.h"
#include "net/relay/relay_server.h"

namespace vorrel::net {
namespace {

/// Notes which peer each packet the relay sends goes to, in order, and the stream ticks that
/// unreliable packets carry.
struct RecordingSink : RelaySink {
    std::vector<PeerId> sentTo;
    std::vector<uint32_t> ticksSent;
    void Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) override {
        // Noted before the channel is checked, so sentTo covers reliable packets too, while
        // ticksSent covers only unreliable ones.
        sentTo.push_back(peer);
        if (channel != Channel::Unreliable) return;
        // One packet can carry several messages, so the loop reads to its end and passes over
        // those that are not stream batches.
        PacketReader reader(packet);
        std::span<const uint8_t> message;
        while (reader.Next(message)) {
            wire::ServerMessage parsed;
            if (parsed.ParseFromArray(message.data(), static_cast<int>(message.size())) && parsed.has_stream())
                ticksSent.push_back(parsed.stream().tick());
        }
    }
    void Disconnect(PeerId) override {}
};

template <class Body>
Bytes Packet(int field, const Body& body) {
    Bytes bytes;
    AppendMessage(bytes, field, body);
    return bytes;
}

Bytes Greeting() {
    wire::Hello hello;
    hello.set_app_version("Flush_1");
    return Packet(wire::ClientMessage::kHello, hello);
}

// Each greeting is answered with a welcome; the peers greet in the order 3, 1, 4, 2.
class WelcomedPeers : public ::testing::Test {
protected:
    WelcomedPeers() {
        for (PeerId peer : order) {
            relay.OnConnected(peer, 0);
            // Nothing is flushed here, so each test starts with four welcomes waiting.
            relay.OnPacket(peer, Channel::Reliable, Greeting(), 0);
        }
    }
    const std::vector<PeerId> order{3, 1, 4, 2};
    RecordingSink sink;
    // Declared after the sink because members are built in this order and the relay is constructed
    // with it.
    RelayServer relay{sink};
};

TEST_F(WelcomedPeers, APartialFlushSendsThoseWaitingLongestAndKeepsTheRestWaiting) {
    EXPECT_EQ(relay.WaitingPeers(), 4u);
    relay.FlushOldest(2, 0);
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 1}));
    EXPECT_EQ(relay.WaitingPeers(), 2u);
    // A peer already sent to that gets something new waits behind those still waiting.
    wire::Ping ping;
    ping.set_client_time_us(1);
    Bytes packet;
    AppendMessage(packet, wire::ClientMessage::kPing, ping);
    relay.OnPacket(3, Channel::Reliable, packet, 0);
    // Peers 4 and 2 have waited since their greetings and 3 only since the ping, so this flush
    // adds 4, 2, 3.
    relay.Flush();
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 1, 4, 2, 3}));
    EXPECT_EQ(relay.WaitingPeers(), 0u);
}

TEST_F(WelcomedPeers, APeerThatLeavesWhileWaitingIsNotSentTo) {
    relay.OnDisconnected(1, 0);
    relay.FlushOldest(10, 0);
    EXPECT_EQ(sink.sentTo, (std::vector<PeerId>{3, 4, 2}));
}

// Peer 1 makes a room and peer 2 joins it; peer 1, the master, streams a view of the scene to
// a relay that drops updates older than `staleUs`.
struct StreamingRoom {
    explicit StreamingRoom(int64_t staleUs) : relay(sink, Settings(staleUs)) {
        for (PeerId peer : {1, 2}) {
            relay.OnConnected(peer, 0);
            relay.OnPacket(peer, Channel::Reliable, Greeting(), 0);
        }
        wire::CreateRoom create;
        create.set_name("r");
        create.set_is_open(true);
        relay.OnPacket(1, Channel::Reliable, Packet(wire::ClientMessage::kCreateRoom, create), 0);
        wire::JoinRoom join;
        join.set_name("r");
        relay.OnPacket(2, Channel::Reliable, Packet(wire::ClientMessage::kJoinRoom, join), 0);
        // Sends off the welcomes and room answers, so that afterwards only what a test puts in is
        // waiting and recorded.
        relay.Flush();
        sink.sentTo.clear();
    }
    static RelaySettings Settings(int64_t staleUs) {
        RelaySettings settings;
        settings.staleUpdateUs = staleUs;
        return settings;
    }
    void Stream(uint32_t tick, int64_t atUs) {
        wire::StreamBatch batch;
        batch.set_tick(tick);
        batch.add_views()->set_view_id(1);
        // The age of the update at a flush is counted from atUs.
        relay.OnPacket(1, Channel::Unreliable, Packet(wire::ClientMessage::kStream, batch), atUs);
    }
    RecordingSink sink;
    RelayServer relay;
};

TEST(StaleUpdates, ThoseThatWaitedPastTheBudgetAreDroppedAndTheFreshOnesSent) {
    StreamingRoom room(20'000);
    room.Stream(1, 0);
    room.Stream(2, 5'000);
    room.Stream(3, 12'000);
    // The updates are now 30000, 25000 and 18000 us old against a budget of 20000, so only tick 3
    // is left to send.
    room.relay.FlushOldest(1, 30'000);
    EXPECT_EQ(room.sink.ticksSent, (std::vector<uint32_t>{3}));
    EXPECT_EQ(room.relay.Stats().staleDropped, 2u);
}

TEST(StaleUpdates, APeerWithOnlyStaleUpdatesIsSentNothingAndTheNextOneGoesOut) {
    StreamingRoom room(20'000);
    room.Stream(1, 0);
    room.Stream(2, 1'000);
    // At 25000 and 24000 us both updates are over the budget; peer 2 then stops waiting without
    // getting even an empty packet.
    room.relay.FlushOldest(1, 25'000);
    EXPECT_TRUE(room.sink.sentTo.empty());
    EXPECT_EQ(room.relay.WaitingPeers(), 0u);
    EXPECT_EQ(room.relay.Stats().staleDropped, 2u);
    room.Stream(3, 26'000);
    room.relay.FlushOldest(1, 26'000);
    EXPECT_EQ(room.sink.ticksSent, (std::vector<uint32_t>{3}));
}

TEST(StaleUpdates, ReliableMessagesAreNeverDroppedHoweverLongTheyWait) {
    StreamingRoom room(20'000);
    room.Stream(1, 0);
    wire::SetRoomProperties change;
    wire::Property* property = change.add_changes();
    property->set_key("k");
    property->mutable_value()->set_int_value(1);
    room.relay.OnPacket(1, Channel::Reliable, Packet(wire::ClientMessage::kSetRoomProperties, change), 0);
    // A second later the stream update is far past the budget and is dropped, but the property
    // change queued beside it still reaches peer 2.
    room.relay.FlushOldest(1, 1'000'000);
    EXPECT_EQ(room.sink.sentTo, (std::vector<PeerId>{2}));
    EXPECT_TRUE(room.sink.ticksSent.empty());
}

TEST(StaleUpdates, ABudgetOfZeroSendsEveryUpdateHoweverLate) {
    StreamingRoom room(0);
    room.Stream(7, 0);
    // Zero turns the age limit off instead of making every update stale: ten seconds late, tick 7
    // still goes out.
    room.relay.FlushOldest(1, 10'000'000);
    EXPECT_EQ(room.sink.ticksSent, (std::vector<uint32_t>{7}));
    EXPECT_EQ(room.relay.Stats().staleDropped, 0u);
}

}  // namespace
}  // namespace vorrel::net
