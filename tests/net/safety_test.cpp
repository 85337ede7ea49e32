#include "net_fixture.h"

#include "net/core/wire.h"

namespace vorrel::net::testing {
namespace {

/// A client that speaks the wire protocol by hand, as a misbehaving or hostile client might.
class RawClient : public ConnectionListener {
public:
    explicit RawClient(Connector connector) : connection(connector()) {}
    void Send(int field, const google::protobuf::MessageLite& body, Channel channel = Channel::Reliable) {
        Bytes packet;
        AppendMessage(packet, field, body);
        connection->Send(channel, packet);
    }
    void SendBytes(const Bytes& bytes) { connection->Send(Channel::Reliable, bytes); }
    void Pump() { connection->Poll(*this); }

    void OnTransportConnected() override { connected = true; }
    void OnTransportPacket(Channel, std::span<const uint8_t> packet) override {
        PacketReader reader(packet);
        std::span<const uint8_t> bytes;
        while (reader.Next(bytes)) {
            wire::ServerMessage m;
            if (m.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
                if (m.has_joined()) actor = m.joined().local_actor();
                received.push_back(std::move(m));
            }
        }
    }
    void OnTransportDisconnected(DisconnectCause c) override { cause = c; }

    std::unique_ptr<ClientConnection> connection;
    bool connected = false;
    int actor = 0;
    DisconnectCause cause = DisconnectCause::None;
    std::vector<wire::ServerMessage> received;
};

class Safety : public NetTest {
protected:
    /// Three clients in a room, the third holding a cube, and a raw client in the same room.
    void SetUpRoomWithIntruder() {
        Start(3);
        GatherInRoom(3);
        cube = sim->On(2, [](NetClient& n) { return n.Instantiate("Test/Cube", {}, Quaternion::Identity()); });
        cubeId = cube->Get<NetView>()->ViewId();
        raw = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
        ASSERT_TRUE(RunRaw([&] { return raw->connected; }));
        wire::Hello hello;
        hello.set_app_version(kVersion);
        raw->Send(wire::ClientMessage::kHello, hello);
        wire::JoinRoom join;
        join.set_name(Net(0).CurrentRoom()->Name());
        raw->Send(wire::ClientMessage::kJoinRoom, join);
        ASSERT_TRUE(RunRaw([&] { return raw->actor != 0 && Net(0).CurrentRoom()->PlayerCount() == 4 && Net(1).GetView(cubeId); }));
    }
    bool RunRaw(const std::function<bool()>& condition, double seconds = 5) {
        return RunUntil([&] {
            raw->Pump();
            return condition();
        }, seconds);
    }
    bool EveryoneStillPlays() {
        Net(0).CurrentRoom()->SetCustomProperties({{"alive", static_cast<int>(Sim().Now() * 1000)}});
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
             p->mutable_value()->set_string_value(std::string(70 * 1024, 'x'));
             r.Send(wire::ClientMessage::kSetRoomProperties, m);
         }},
        {"a flood of messages",
         [](RawClient& r) {
             Bytes packet;
             wire::Ping ping;
             for (int i = 0; i < 3000; ++i) AppendMessage(packet, wire::ClientMessage::kPing, ping);
             r.SendBytes(packet);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorders.clear();
        SetUpRoomWithIntruder();
        const int intruder = raw->actor;
        c.send(*raw);
        ASSERT_TRUE(RunRaw([&] { return raw->cause == DisconnectCause::DisconnectByServerLogic; }));
        ASSERT_TRUE(RunUntil([&] { return Seen(0).Saw("left " + std::to_string(intruder)); }));
        EXPECT_TRUE(EveryoneStillPlays());
        EXPECT_EQ(Sim().Relay().Stats().peersDropped, 1u);
    }
}

TEST_F(Safety, OtherPlayersObjectsCannotBeStreamedDestroyedOrTakenOver) {
    SetUpRoomWithIntruder();
    cube->Get<StreamedCounter>()->value = 3;
    ASSERT_TRUE(RunUntil([&] { return Net(0).GetView(cubeId)->gameObject().Get<StreamedCounter>()->value == 3; }));
    const uint64_t refusedBefore = Sim().Relay().Stats().refused;

    wire::StreamBatch stream;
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

    EXPECT_EQ(Sim().Relay().Stats().refused, refusedBefore + 4);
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
        view->RegisterRpc("Claim", [&senders](const NetMessageInfo& info) { senders.push_back(info.SenderActor); });
    });
    wire::RemoteCall call;
    call.set_view_id(9);
    call.set_method("Claim");
    call.set_sender(1);  // pretends to be the master
    raw->Send(wire::ClientMessage::kRemoteCall, call);
    ASSERT_TRUE(RunRaw([&] { return !senders.empty(); }));
    EXPECT_EQ(senders, std::vector<int>{raw->actor});
}

TEST_F(Safety, MessagesBeforeTheGreetingDropTheClient) {
    Start(1);
    raw = std::make_unique<RawClient>(Sim().Network().ConnectorFor(Sim().Network().AddEndpoint()));
    ASSERT_TRUE(RunRaw([&] { return raw->connected; }));
    raw->Send(wire::ClientMessage::kCreateRoom, wire::CreateRoom());
    ASSERT_TRUE(RunRaw([&] { return raw->cause == DisconnectCause::DisconnectByServerLogic; }));
    EXPECT_EQ(Sim().Relay().RoomCount(""), 0u);
}

}  // namespace
}  // namespace vorrel::net::testing
