/*
 * Tests that the relay holds its rules against clients that break the protocol, and that other
 * players go on undisturbed. RawClient writes wire messages directly and thereby skips the checks
 * NetClient makes before sending. The simulation does not poll it, so a test has to call Pump,
 * mostly through RunRaw, before it can see a reply or a disconnect. The tests then compare three
 * views: what the raw client received, what the ordinary clients hold, and the relay's own
 * counters.
 */
#include "net_fixture.h"

#include <algorithm>

#include "net/core/wire.h"

namespace vorrel::net::testing {
namespace {

/// A client that speaks the wire protocol by hand, as a misbehaving or hostile client might.
class RawClient : public ConnectionListener {
public:
    explicit RawClient(Connector connector) : connection(connector()) {}
    void Send(int field, const google::protobuf::MessageLite& body, Channel channel = Channel::Reliable) {
        Bytes packet;
        // The field number tells the relay which kind of message the body is, so it has to match
        // the body's type.
        AppendMessage(packet, field, body);
        connection->Send(channel, packet);
    }
    void SendBytes(const Bytes& bytes) { connection->Send(Channel::Reliable, bytes); }
    // Received packets and connection changes reach the methods below only during this call; until
    // then actor, cause and received keep their old values.
    void Pump() { connection->Poll(*this); }

    void OnTransportConnected() override { connected = true; }
    void OnTransportPacket(Channel, std::span<const uint8_t> packet) override {
        PacketReader reader(packet);
        std::span<const uint8_t> bytes;
        // One packet can carry several messages, so reading goes on until the reader has no more.
        while (reader.Next(bytes)) {
            wire::ServerMessage m;
            if (m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
                // The actor stays 0 until a joined message arrives, which lets tests use a nonzero
                // actor as the sign of being in a room. It is read here because the message is
                // moved away on the next step.
                if (m.has_joined()) actor = m.joined().local_actor();
                received.push_back(std::move(m));
            }
        }
    }
    void OnTransportDisconnected(DisconnectCause c) override { cause = c; }
    bool WasRefused(wire::FailedOperation operation) const {
        // Both the operation and the NameTooLong code have to match, so a failure for another
        // reason does not count.
        return std::any_of(received.begin(), received.end(), [operation](const wire::ServerMessage& m) {
            return m.has_failed() && m.failed().operation() == operation && m.failed().code() == ErrorCode::NameTooLong;
        });
    }

    std::unique_ptr<ClientConnection> connection;
    bool connected = false;
    int actor = 0;
    DisconnectCause cause = DisconnectCause::None;
    std::vector<wire::ServerMessage> received;
};

class Safety : public NetTest {
protected:
    /// A raw client that has greeted under `version` and is in no room.
    std::unique_ptr<RawClient> GreetedRaw(const std::string& version = kVersion) {
        // The endpoint is added beside the simulation's own clients, so no NetClient belongs to
        // it.
        auto client = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
        wire::Hello hello;
        hello.set_app_version(version);
        // ASSERT macros need a function that returns void, so a helper that returns the client has
        // to use EXPECT.
        EXPECT_TRUE(RunUntil([&] {
            client->Pump();
            return client->connected;
        }));
        client->Send(wire::ClientMessage::kHello, hello);
        EXPECT_TRUE(RunUntil([&] {
            client->Pump();
            // Either a reply or a disconnect ends the wait, so a refused greeting does not have to
            // run into the time limit.
            return !client->received.empty() || client->cause != DisconnectCause::None;
        }));
        return client;
    }
    /// Three clients in a room, the third holding a cube, and a raw client in the same room.
    void SetUpRoomWithIntruder() {
        Start(3);
        GatherInRoom(3);
        // Client 2 is actor 3, which the later tests rely on when they check who owns the cube.
        cube = sim->On(2, [](NetClient& n) { return n.Instantiate("Test/Cube", {}, Quaternion::Identity()); });
        cubeId = cube->Get<NetView>()->ViewId();
        raw = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
        ASSERT_TRUE(RunRaw([&] { return raw->connected; }));
        wire::Hello hello;
        hello.set_app_version(kVersion);
        raw->Send(wire::ClientMessage::kHello, hello);
        wire::JoinRoom join;
        join.set_name(Net(0).CurrentRoom()->Name());
        // The join is sent without waiting for an answer to the greeting; both use the reliable
        // channel, so the relay reads them in this order.
        raw->Send(wire::ClientMessage::kJoinRoom, join);
        // Four players are the three ordinary clients and the raw one. Waiting for the count and
        // for client 1's copy of the cube means later checks start from a settled room.
        ASSERT_TRUE(RunRaw([&] { return raw->actor != 0 && Net(0).CurrentRoom()->PlayerCount() == 4 && Net(1).GetView(cubeId); }));
    }
    bool RunRaw(const std::function<bool()>& condition, double seconds = 5) {
        // Pumping before each check lets the condition read what has arrived by then. The raw
        // member has to be set before this is called.
        return RunUntil([&] {
            raw->Pump();
            return condition();
        }, seconds);
    }
    bool EveryoneStillPlays() {
        // The current time in milliseconds serves as the value, so calls at different times send
        // different values.
        Net(0).CurrentRoom()->SetCustomProperties({{"alive", static_cast<int>(Sim().Now() * 1000)}});
        // No simulated time has passed since the change was sent, so this count does not include
        // it yet. Client 2's count also serves for client 1, since both have been in the same room
        // for the earlier changes.
        const int before = Seen(2).Count("room alive=");
        return RunUntil([&] { return Seen(1).Count("room alive=") == before + 1 && Seen(2).Count("room alive=") == before + 1; }) &&
               Net(0).InRoom() && Net(1).InRoom() && Net(2).InRoom();
    }

    std::unique_ptr<RawClient> raw;
    GameObject* cube = nullptr;
    int cubeId = 0;
};

TEST_F(Safety, BadBytesAndFloodsDropOnlyTheirSender) {
    struct Case {
        const char* name;
        std::function<void(RawClient&)> send;
    };
    const Case cases[] = {
        {"bytes that do not parse", [](RawClient& r) { r.SendBytes({0x0a, 0x05, 0xff, 0xff, 0xff, 0xff, 0xff}); }},
        {"broken framing", [](RawClient& r) { r.SendBytes({0x12, 0x01, 0x00}); }},
        {"a packet over the size limit",
         [](RawClient& r) {
             wire::SetRoomProperties m;
             auto* p = m.add_changes();
             p->set_key("big");
             // The string alone is 70 * 1024 = 71680 bytes, so the message is well formed and only
             // its size is at fault.
             p->mutable_value()->set_string_value(std::string(70 * 1024, 'x'));
             r.Send(wire::ClientMessage::kSetRoomProperties, m);
         }},
        {"a flood of messages",
         [](RawClient& r) {
             Bytes packet;
             wire::Ping ping;
             // All 3000 pings go into a single packet, so a count of packets alone would not
             // notice them.
             for (int i = 0; i < 3000; ++i) AppendMessage(packet, wire::ClientMessage::kPing, ping);
             r.SendBytes(packet);
         }},
        {"a flood of empty packets",
         [](RawClient& r) {
             // This is the reverse case: the packets hold no message at all, so a count of
             // messages alone would stay at zero.
             for (int i = 0; i < 3000; ++i) r.SendBytes({});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new simulation, and Start appends recorders. Without clearing,
        // Seen(0) would still be the recorder of the first case.
        recorders.clear();
        SetUpRoomWithIntruder();
        const int intruder = raw->actor;
        c.send(*raw);
        ASSERT_TRUE(RunRaw([&] { return raw->cause == DisconnectCause::DisconnectByServerLogic; }));
        ASSERT_TRUE(RunUntil([&] { return Seen(0).Saw("left " + std::to_string(intruder)); }));
        EXPECT_TRUE(EveryoneStillPlays());
        // The relay is new for each case, so the counter starts at zero and must show the raw
        // client alone.
        EXPECT_EQ(Sim().Relay().Stats().peersDropped, 1u);
    }
}

TEST_F(Safety, OtherPlayersObjectsCannotBeStreamedDestroyedOrTakenOver) {
    SetUpRoomWithIntruder();
    cube->Get<StreamedCounter>()->value = 3;
    // Waiting for the owner's value to arrive shows that streaming works, so the forged value is
    // not missing merely because no stream gets through.
    ASSERT_TRUE(RunUntil([&] { return Net(0).GetView(cubeId)->gameObject().Get<StreamedCounter>()->value == 3; }));
    const uint64_t refusedBefore = Sim().Relay().Stats().refused;

    wire::StreamBatch stream;
    // The tick is far ahead of what a short run reaches, so the forged state could not be skipped
    // merely for being old.
    stream.set_tick(1000000);
    stream.set_sender(3);  // a claim the relay overwrites
    auto* state = stream.add_views();
    state->set_view_id(cubeId);
    state->add_values()->set_int_value(666);
    raw->Send(wire::ClientMessage::kStream, stream, Channel::Unreliable);
    wire::Destroy destroy;
    destroy.set_view_id(cubeId);
    raw->Send(wire::ClientMessage::kDestroy, destroy);
    wire::TransferOwnership takeOver;
    takeOver.set_view_id(cubeId);
    takeOver.set_new_owner(raw->actor);
    raw->Send(wire::ClientMessage::kTransferOwnership, takeOver);
    wire::SetMasterClient master;
    master.set_actor(raw->actor);
    raw->Send(wire::ClientMessage::kSetMasterClient, master);
    Sim().RunFor(1);

    // The stream, the destroy, the takeover and the master change are refused once each, which
    // makes four.
    EXPECT_EQ(Sim().Relay().Stats().refused, refusedBefore + 4);
    // Only clients 0 and 1 hold copies; client 2 is the owner, and its cube is checked further
    // down.
    for (int i = 0; i < 2; ++i) {
        NetView* copy = Net(i).GetView(cubeId);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->OwnerActorNr(), 3);
        EXPECT_NE(copy->gameObject().Get<StreamedCounter>()->value, 666);
    }
    EXPECT_EQ(Net(0).CurrentRoom()->MasterClientId(), 1);
    EXPECT_TRUE(cube->Get<NetView>()->IsMine());
    EXPECT_EQ(raw->cause, DisconnectCause::None);  // refused, not dropped
}

TEST_F(Safety, RelayStampsTheRealSender) {
    SetUpRoomWithIntruder();
    std::vector<int> senders;
    sim->On(0, [&](NetClient&) {
        GameObject* o = CreateObject("Hub");
        NetView* view = o->AddWith<NetView>([](NetView& v) { v.SetViewId(9); });
        // The handler takes no arguments of its own, so the hand-built call can leave them out and
        // only the sender is of interest.
        view->RegisterRpc("Claim", [&senders](const NetMessageInfo& info) { senders.push_back(info.SenderActor); });
    });
    wire::RemoteCall call;
    call.set_view_id(9);
    call.set_method("Claim");
    call.set_sender(1);  // pretends to be the master
    raw->Send(wire::ClientMessage::kRemoteCall, call);
    ASSERT_TRUE(RunRaw([&] { return !senders.empty(); }));
    // The relay replaces the claimed sender 1 with the actor number it gave this connection, and
    // the call arrives just once.
    EXPECT_EQ(senders, std::vector<int>{raw->actor});
}

TEST_F(Safety, MessagesBeforeTheGreetingDropTheClient) {
    Start(1);
    raw = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
    ASSERT_TRUE(RunRaw([&] { return raw->connected; }));
    // The connection is up but no Hello has been sent, so even a request that would otherwise be
    // allowed ends it.
    raw->Send(wire::ClientMessage::kCreateRoom, wire::CreateRoom());
    ASSERT_TRUE(RunRaw([&] { return raw->cause == DisconnectCause::DisconnectByServerLogic; }));
    EXPECT_EQ(Sim().Relay().RoomCount(""), 0u);
}

TEST_F(Safety, OverlongNamesAreRefusedAndNothingOfThemIsKept) {
    // One byte over the limit is the shortest name that must be refused, so the test sits right at
    // the boundary.
    const std::string overlong(kMaxNameBytes + 1, 'n');
    // The value is an ordinary int, which leaves the length of the key as the only fault in any
    // message that uses this property.
    wire::Property overlongKey;
    overlongKey.set_key(overlong);
    overlongKey.mutable_value()->set_int_value(1);
    SetUpRoomWithIntruder();

    // Outside a room the relay answers with a failure that names the fault.
    struct Answered {
        const char* name;
        wire::FailedOperation operation;
        std::function<void(RawClient&)> send;
    };
    const Answered answered[] = {
        {"a room name", wire::FAILED_CREATE,
         [&](RawClient& r) {
             wire::CreateRoom m;
             m.set_name(overlong);
             r.Send(wire::ClientMessage::kCreateRoom, m);
         }},
        {"a room property key", wire::FAILED_CREATE,
         [&](RawClient& r) {
             wire::CreateRoom m;
             *m.add_properties() = overlongKey;
             r.Send(wire::ClientMessage::kCreateRoom, m);
         }},
        {"a listed key", wire::FAILED_CREATE,
         [&](RawClient& r) {
             wire::CreateRoom m;
             m.add_listed_keys(overlong);
             r.Send(wire::ClientMessage::kCreateRoom, m);
         }},
        {"the name of a room to join", wire::FAILED_JOIN,
         [&](RawClient& r) {
             wire::JoinRoom m;
             m.set_name(overlong);
             r.Send(wire::ClientMessage::kJoinRoom, m);
         }},
        {"a matchmaking filter key", wire::FAILED_JOIN_RANDOM,
         [&](RawClient& r) {
             wire::JoinRandom m;
             *m.add_filter() = overlongKey;
             r.Send(wire::ClientMessage::kJoinRandom, m);
         }},
    };
    for (const Answered& c : answered) {
        SCOPED_TRACE(c.name);
        // A fresh client for each case keeps an answer to an earlier request from being taken for
        // this one.
        auto client = GreetedRaw();
        c.send(*client);
        ASSERT_TRUE(RunUntil([&] {
            client->Pump();
            return client->WasRefused(c.operation);
        }));
        // The client got no actor number and keeps its connection, so a refused name costs it only
        // the request.
        EXPECT_EQ(client->actor, 0);
        EXPECT_EQ(client->cause, DisconnectCause::None);
    }
    // The one room is the one set up at the start; the three refused creates added none.
    EXPECT_EQ(Sim().Relay().RoomCount(kVersion), 1u);

    // A greeting with an overlong name is refused, and the connection closed.
    for (const bool longVersion : {true, false}) {
        SCOPED_TRACE(longVersion ? "version string" : "nickname");
        auto client = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
        ASSERT_TRUE(RunUntil([&] {
            client->Pump();
            return client->connected;
        }));
        wire::Hello hello;
        // In each pass one of the two fields is overlong and the other is acceptable, so the
        // refusal can be put down to that field.
        hello.set_app_version(longVersion ? overlong : kVersion);
        hello.set_nickname(longVersion ? "" : overlong);
        client->Send(wire::ClientMessage::kHello, hello);
        ASSERT_TRUE(RunUntil([&] {
            client->Pump();
            return client->cause == DisconnectCause::DisconnectByServerLogic;
        }));
        // The failure message arrives before the connection closes, so the client can learn the
        // reason.
        EXPECT_TRUE(client->WasRefused(wire::FAILED_HELLO));
        // Neither greeting adds a pool, so the count still covers only the version the other
        // clients use.
        EXPECT_EQ(Sim().Relay().PoolCount(), 1u);
    }

    // In a room an overlong key or nickname changes nothing anyone sees.
    const uint64_t refusedBefore = Sim().Relay().Stats().refused;
    wire::SetRoomProperties roomChange;
    *roomChange.add_changes() = overlongKey;
    raw->Send(wire::ClientMessage::kSetRoomProperties, roomChange);
    wire::SetPlayerProperties playerChange;
    *playerChange.add_changes() = overlongKey;
    raw->Send(wire::ClientMessage::kSetPlayerProperties, playerChange);
    wire::SetNickname nickname;
    nickname.set_nickname(overlong);
    raw->Send(wire::ClientMessage::kSetNickname, nickname);
    // Besides checking the room, this runs the simulation until a later change has gone round,
    // which gives the relay time to handle the three messages before they are counted.
    EXPECT_TRUE(EveryoneStillPlays());
    EXPECT_EQ(Sim().Relay().Stats().refused, refusedBefore + 3);
    // A null result means that the key is absent, not that it has an empty value.
    EXPECT_EQ(Net(0).CurrentRoom()->Property(overlong), nullptr);
    for (Player* p : Net(0).PlayerList()) {
        EXPECT_FALSE(p->CustomProperties().contains(overlong));
        EXPECT_NE(p->NickName(), overlong);
    }
    EXPECT_EQ(raw->cause, DisconnectCause::None);
}

// Each peer greets under a version of its own, opens a room and goes; nothing of them stays.
TEST_F(Safety, ThousandsOfVersionsLeaveNoPoolBehind) {
    Start(1);
    // The connected client keeps the pool of its own version in being, so the expected count
    // between rounds is 1 and not 0.
    Connect(0, 1);
    constexpr int kRounds = 30, kPeersPerRound = 100;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<RawClient>> batch;
        for (int i = 0; i < kPeersPerRound; ++i)
            batch.push_back(std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint())));
        auto pumpAll = [&] {
            for (auto& r : batch) r->Pump();
        };
        ASSERT_TRUE(RunUntil([&] {
            pumpAll();
            return std::all_of(batch.begin(), batch.end(), [](const auto& r) { return r->connected; });
        }));
        for (int i = 0; i < kPeersPerRound; ++i) {
            // Numbering runs on across the rounds, so round 2 with i = 5 gives V205 and no version
            // repeats among the 3000.
            std::string version = "V" + std::to_string(round * kPeersPerRound + i);
            // Padding with dots brings the name to exactly the longest length allowed. It has to
            // be accepted, and the number in front keeps it distinct.
            version.resize(kMaxNameBytes, '.');
            wire::Hello hello;
            hello.set_app_version(version);
            batch[static_cast<size_t>(i)]->Send(wire::ClientMessage::kHello, hello);
            wire::CreateRoom create;
            create.set_name(version);
            batch[static_cast<size_t>(i)]->Send(wire::ClientMessage::kCreateRoom, create);
        }
        ASSERT_TRUE(RunUntil([&] {
            pumpAll();
            // A nonzero actor means that the peer has greeted and is inside its own room, so its
            // pool must exist by now.
            return std::all_of(batch.begin(), batch.end(), [](const auto& r) { return r->actor != 0; });
        }));
        // One hundred peers with a version each, plus the client that stays, make 101 pools. This
        // shows that pools were really created before their removal is tested.
        EXPECT_EQ(Sim().Relay().PoolCount(), static_cast<size_t>(kPeersPerRound) + 1);
        for (auto& r : batch) r->connection->Close();
        // The relay learns of the closed connections only as time runs, so the next round starts
        // after it has had time to clear them.
        Sim().RunFor(0.1);
    }
    EXPECT_EQ(Sim().Relay().PoolCount(), 1u);  // the version of the client that stayed
    EXPECT_EQ(Sim().Relay().PeerCount(), 1u);
    Net(0).Disconnect();
    Sim().RunFor(0.1);
    // When the last client of a version goes, its pool goes too, even if no room was ever opened
    // in it.
    EXPECT_EQ(Sim().Relay().PoolCount(), 0u);
}

TEST_F(Safety, APeerThatDoesNotGreetIsDroppedAfterTheGreetingTimeout) {
    Start(1);
    Connect(0, 1);
    raw = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
    ASSERT_TRUE(RunRaw([&] { return raw->connected; }));
    const double connectedAt = Sim().Now();
    // The limit is raised from the default 5 to 10 seconds, so the greeting timeout can run out
    // before the test gives up.
    ASSERT_TRUE(RunRaw([&] { return raw->cause == DisconnectCause::DisconnectByServerLogic; }, 10));
    // The setting is in microseconds, so 2000000 would become 2 seconds. It is read from the
    // default settings, which this test leaves as they are.
    const double timeout = static_cast<double>(RelaySettings{}.greetingTimeoutUs) * 1e-6;
    // The tolerance of 0.1 s covers frame steps and the trip over the link, since both times are
    // taken on the client's side.
    EXPECT_NEAR(Sim().Now() - connectedAt, timeout, 0.1);
    EXPECT_EQ(Net(0).State(), ClientState::ConnectedToMaster);  // it greeted
    EXPECT_EQ(Sim().Relay().PeerCount(), 1u);
}

}  // namespace
}  // namespace vorrel::net::testing
