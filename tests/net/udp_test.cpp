#include <gtest/gtest.h>

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "net/client/net_client.h"
#include "net/core/wire.h"
#include "net/transport/udp.h"

namespace vorrel::net {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// ENet connections that one attacker opens from `address` and never greets on. They are opened
/// a few hundred at each service: one ENet host resends all its unanswered handshakes at the
/// same moments, and thousands in one burst would overflow the relay's receive buffer each time,
/// so that the acknowledgements of the few it admitted are lost in the same burst again and again.
class SilentCrowd {
public:
    static constexpr size_t kConnectionsPerWave = 250;

    SilentCrowd(const std::string& address, uint16_t relayPort, size_t connections) : unopened(connections) {
        ENetAddress local{};
        enet_address_set_host(&local, address.c_str());
        host = enet_host_create(&local, connections, 2, 0, 0);
        enet_address_set_host(&relay, "127.0.0.1");
        relay.port = relayPort;
    }
    ~SilentCrowd() {
        if (host) enet_host_destroy(host);
    }
    SilentCrowd(const SilentCrowd&) = delete;
    SilentCrowd& operator=(const SilentCrowd&) = delete;

    /// Opens the next wave of connections and answers the transport (handshakes,
    /// acknowledgements), nothing else.
    void Service() {
        for (size_t i = 0; host && unopened > 0 && i < kConnectionsPerWave; ++i, --unopened)
            enet_host_connect(host, &relay, 2, 0);
        ENetEvent event;
        while (host && enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) ++accepted;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) ++closed;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }

    ENetHost* host = nullptr;
    size_t accepted = 0;
    size_t closed = 0;

private:
    ENetAddress relay{};
    size_t unopened;
};

/// A relay on a loopback port and relay clients, all serviced from one loop in real time.
class UdpRoom {
public:
    static constexpr const char* kVersion = "Udp_1";

    explicit UdpRoom(RelaySettings settings = {}, UdpLimits limits = {}) : relay(0, settings, "127.0.0.1", limits) {}

    NetClient& Add() {
        clients.push_back(std::make_unique<ClientContext>("udp" + std::to_string(clients.size()), clients.size() + 1));
        ticking.push_back(true);
        NetClient& net = clients.back()->Service<NetClient>();
        net.settings.connector = UdpConnector("127.0.0.1", relay.Port());
        net.settings.appVersion = kVersion;
        EXPECT_TRUE(net.ConnectUsingSettings());
        return net;
    }
    NetClient& Net(size_t i) { return clients.at(i)->Service<NetClient>(); }
    /// The client's process stops: no more frames, so nothing is answered and no goodbye is sent.
    void Freeze(size_t i) { ticking.at(i) = false; }

    /// Services everything until `condition` holds or `seconds` of wall time pass. The deadline is
    /// generous: on a busy machine of two cores the crowds' thousands of handshakes take a while.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    void Step() {
        relay.Service(1);
        mostPeers = std::max(mostPeers, relay.Relay().PeerCount());
        for (const auto& crowd : crowds) crowd->Service();
        for (size_t i = 0; i < clients.size(); ++i)
            if (ticking[i]) clients[i]->Tick(1.0f / 60);
    }

    /// Connects every client and gathers them in one room made by the first.
    void Gather() {
        ASSERT_TRUE(RunUntil([&] {
            return std::all_of(clients.begin(), clients.end(), [](const std::unique_ptr<ClientContext>& c) {
                return c->Service<NetClient>().State() == ClientState::ConnectedToMaster;
            });
        }));
        ASSERT_TRUE(Net(0).CreateRoom("", RoomOptions{}));
        ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
        for (size_t i = 1; i < clients.size(); ++i) {
            ASSERT_TRUE(Net(i).JoinRoom(Net(0).CurrentRoom()->Name()));
            ASSERT_TRUE(RunUntil([&] { return Net(i).InRoom(); }));
        }
        ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->PlayerCount() == static_cast<int>(clients.size()); }));
    }
    /// A crowd of silent connections from `address`, serviced with the relay from now on.
    SilentCrowd& AddCrowd(const std::string& address, size_t connections) {
        crowds.push_back(std::make_unique<SilentCrowd>(address, relay.Port(), connections));
        return *crowds.back();
    }
    /// Connects a bare ENet host to the relay, without the client library; null if it could not.
    ENetPeer* ConnectBare(ENetHost* host) {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = relay.Port();
        ENetPeer* peer = enet_host_connect(host, &address, 2, 0);
        bool connected = false;
        RunUntil([&] {
            ENetEvent event;
            while (enet_host_service(host, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            return connected;
        });
        return connected ? peer : nullptr;
    }
    /// True when a room property set by client `from` reaches client `to`.
    bool Carries(size_t from, size_t to, int value) {
        if (!Net(from).CurrentRoom()->SetCustomProperties({{"v", value}})) return false;
        return RunUntil([&] {
            const PropertyValue* seen = Net(to).InRoom() ? Net(to).CurrentRoom()->Property("v") : nullptr;
            return seen && seen->As<int>() == value;
        });
    }

    UdpRelay relay;
    /// The most peers the relay held at once.
    size_t mostPeers = 0;
    std::vector<std::unique_ptr<SilentCrowd>> crowds;
    std::vector<std::unique_ptr<ClientContext>> clients;
    std::vector<bool> ticking;
};

// Two clients reach each other through a relay on a local UDP port.
TEST(Udp, ClientsMeetAndShareRoomStateThroughTheUdpRelay) {
    UdpRoom world;
    ASSERT_TRUE(world.relay.Ok());
    ASSERT_NE(world.relay.Port(), 0);
    NetClient& na = world.Add();
    NetClient& nb = world.Add();
    ASSERT_TRUE(world.RunUntil(
        [&] { return na.State() == ClientState::ConnectedToMaster && nb.State() == ClientState::ConnectedToMaster; }));
    RoomOptions options;
    options.customRoomProperties = {{"a", 4}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(na.CreateRoom("", options));
    ASSERT_TRUE(world.RunUntil([&] { return na.InRoom(); }));
    ASSERT_TRUE(nb.JoinRandomRoom({{"a", 4}}));
    ASSERT_TRUE(world.RunUntil([&] { return nb.InRoom(); }));
    EXPECT_TRUE(world.Carries(1, 0, 90));
    EXPECT_EQ(nb.LocalPlayer().ActorNumber(), 2);
    EXPECT_TRUE(na.IsMasterClient());
    nb.Disconnect();
    ASSERT_TRUE(world.RunUntil([&] { return na.CurrentRoom()->PlayerCount() == 1; }));
}

// A relay for more peers than one ENet host numbers listens with several sockets on one port;
// clients spread over them still meet in one room.
TEST(Udp, ClientsOnSeveralSocketsOfOnePortShareARoom) {
    UdpLimits limits;
    limits.maxPeers = 9000;
    UdpRoom world({}, limits);
    ASSERT_TRUE(world.relay.Ok());
    EXPECT_EQ(world.relay.HostCount(), 3u);
    for (int i = 0; i < 8; ++i) world.Add();
    world.Gather();
    EXPECT_TRUE(world.Carries(7, 0, 11));
    EXPECT_TRUE(world.Carries(0, 7, 12));
}

// A host keeps only a few hundred free places beyond those in use; fifteen hundred handshakes
// in quick waves all get a place still, and clients connecting afterwards meet in a room.
TEST(Udp, HandshakesFarBeyondTheFreePlacesKeptAllFindAPlace) {
    UdpLimits limits;
    limits.maxPeersPerAddress = 2000;
    UdpRoom world({}, limits);
    ASSERT_NE(world.AddCrowd("127.0.0.2", 1500).host, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return world.relay.Relay().PeerCount() == 1500; }));
    world.Add();
    world.Add();
    world.Gather();
    EXPECT_TRUE(world.Carries(0, 1, 7));
}

// By default the relay holds more connections than one ENet host numbers, on several sockets of
// its port; clients connecting beside them still meet in a room.
TEST(Udp, ADefaultRelayHoldsMoreConnectionsThanOneSocketNumbers) {
    RelaySettings settings;
    settings.greetingTimeoutUs = 120'000'000;
    UdpLimits limits;
    limits.maxPeersPerAddress = 1000;
    UdpRoom world(settings, limits);
    EXPECT_EQ(world.relay.HostCount(), 4u);
    // The kernel hands each client address to one socket, so the crowd comes from many.
    constexpr size_t kAddresses = 10, kEach = 500;
    for (size_t i = 1; i <= kAddresses; ++i) ASSERT_NE(world.AddCrowd("127.0.2." + std::to_string(i), kEach).host, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return world.relay.Relay().PeerCount() == kAddresses * kEach; }));
    world.Add();
    world.Add();
    world.Gather();
    EXPECT_TRUE(world.Carries(0, 1, 7));
}

// Connections that never greet cannot keep a real client out: one address gets only its share of
// the places, and what many addresses hold is given back after the greeting timeout.
TEST(Udp, ARealClientConnectsWhileThousandsOfSilentPeersTryToHoldThePlaces) {
    struct Case {
        const char* name;
        UdpLimits limits;
        std::vector<std::string> addresses;
        size_t connectionsPerAddress;
    };
    std::vector<std::string> many;
    for (int i = 1; i <= 8; ++i) many.push_back("127.0.1." + std::to_string(i));
    const Case cases[] = {
        {"thousands from one address", UdpLimits{}, {"127.0.0.2"}, 3000},
        {"every place taken from many addresses", UdpLimits{256, 64}, many, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelaySettings settings;
        settings.greetingTimeoutUs = 2'000'000;
        UdpRoom world(settings, c.limits);
        for (const std::string& address : c.addresses)
            ASSERT_NE(world.AddCrowd(address, c.connectionsPerAddress).host, nullptr) << address;
        const size_t wanted =
            std::min(c.limits.maxPeers, c.addresses.size() * std::min(c.limits.maxPeersPerAddress, c.connectionsPerAddress));
        ASSERT_TRUE(world.RunUntil([&] { return world.relay.Relay().PeerCount() >= wanted; }));

        const auto start = Clock::now();
        NetClient& real = world.Add();
        // Like the lobby, the client tries again when a connection attempt fails.
        ASSERT_TRUE(world.RunUntil([&] {
            if (real.State() == ClientState::Disconnected) real.ConnectUsingSettings();
            return real.State() == ClientState::ConnectedToMaster;
        }));
        RecordProperty(std::string(c.name) + " connect seconds", std::to_string(SecondsSince(start)));
        EXPECT_LE(world.mostPeers, wanted + 1);
        size_t accepted = 0;
        for (const auto& crowd : world.crowds) accepted += crowd->accepted;
        // Every silent connection is closed by the relay once its greeting is overdue.
        ASSERT_TRUE(world.RunUntil([&] { return world.relay.Relay().Stats().peersDropped >= accepted; }));
        EXPECT_EQ(real.State(), ClientState::ConnectedToMaster);
    }
}

// A packet far over the relay's limit is refused by the transport as its first piece arrives,
// so the relay never makes room for it; the room goes on meanwhile.
TEST(Udp, AnOversizedPacketIsRefusedWithoutBeingBuffered) {
    UdpRoom world;
    world.Add();
    world.Add();
    world.Gather();

    ENetHost* attacker = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(attacker, nullptr);
    ENetPeer* peer = world.ConnectBare(attacker);
    ASSERT_NE(peer, nullptr);
    constexpr size_t kOversized = 8 * 1024 * 1024;
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t> bytes(kOversized, 0x0a);
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    size_t mostWaiting = 0;
    const uint64_t packetsBefore = world.relay.Relay().Stats().packetsIn;
    const auto start = Clock::now();
    world.RunUntil([&] {
        ENetEvent event;
        while (enet_host_service(attacker, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        mostWaiting = std::max(mostWaiting, world.relay.WaitingBytes());
        return SecondsSince(start) > 1.5;
    });
    // ENet takes one more packet while under its waiting limit, so two limits bound it.
    EXPECT_LE(mostWaiting, 2 * kMaxPacketBytes);
    EXPECT_TRUE(world.Carries(1, 0, 7));
    // Nothing of the oversized packets reached the relay, and the players' traffic did.
    EXPECT_GT(world.relay.Relay().Stats().packetsIn, packetsBefore);
    EXPECT_EQ(world.relay.Relay().Stats().peersDropped, 0u);
    enet_host_destroy(attacker);
}

// Datagrams that waited in the socket while the relay was busy are all taken in at its next
// service, not a few hundred of them at each flush, however quick the last flush was.
TEST(Udp, ARelayThatFellBehindTakesInItsWholeBacklogBeforeItSends) {
    UdpRoom world;
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(client, nullptr);
    ENetPeer* peer = world.ConnectBare(client);
    ASSERT_NE(peer, nullptr);
    // Each empty packet leaves in a datagram of its own.
    constexpr uint64_t kBacklog = 1000;
    for (uint64_t i = 0; i < kBacklog; ++i) {
        enet_peer_send(peer, 1, enet_packet_create(nullptr, 0, 0));
        enet_host_flush(client);
    }
    const uint64_t before = world.relay.DatagramsReceived();
    world.relay.Service(0);
    EXPECT_GE(world.relay.DatagramsReceived() - before, kBacklog);
    enet_host_destroy(client);
}

/// A round in miniature: the master's copy counts the room property "step" up every half second.
struct HalfSecondSteps : Component {
    float timer = 0;
    void OnUpdate() override {
        NetClient& net = Net();
        if (!net.IsMasterClient()) return;
        timer += DeltaTime();
        if (timer < 0.5f) return;
        timer = 0;
        const PropertyValue* step = net.CurrentRoom()->Property("step");
        net.CurrentRoom()->SetCustomProperties({{"step", (step ? step->As<int>() : 0) + 1}});
    }
};

// The master's process stops without a word in the middle of a round: the relay notices within
// about two seconds, the master's place goes to the next player at once, and the round goes on.
TEST(Udp, ARoundWhoseMasterVanishesGoesOnWithinThreeSeconds) {
    UdpRoom world;
    for (int i = 0; i < 3; ++i) world.Add();
    world.Gather();
    for (auto& client : world.clients) {
        ContextScope scope(*client);
        CreateObject("round")->Add<HalfSecondSteps>();
    }
    auto stepSeenBy = [&](size_t i) {
        const PropertyValue* step = world.Net(i).CurrentRoom()->Property("step");
        return step ? step->As<int>() : 0;
    };
    ASSERT_TRUE(world.RunUntil([&] { return stepSeenBy(2) == 2; }));
    const std::string room = world.Net(0).CurrentRoom()->Name();

    world.Freeze(0);
    const auto start = Clock::now();
    double noticed = 0, handedOver = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            if (noticed == 0 && world.relay.Relay().ActorsIn(UdpRoom::kVersion, room).size() == 2)
                noticed = SecondsSince(start);
            if (handedOver == 0 && world.Net(2).CurrentRoom()->MasterClientId() == 2) handedOver = SecondsSince(start);
            return stepSeenBy(2) > 2;
        },
        6));
    const double resumed = SecondsSince(start);
    RecordProperty("relay noticed seconds", std::to_string(noticed));
    RecordProperty("others saw the new master seconds", std::to_string(handedOver));
    RecordProperty("round resumed seconds", std::to_string(resumed));
    EXPECT_GT(noticed, 0.0);
    EXPECT_LT(noticed, kUdpPeerTimeoutMs * 1e-3 + 0.25);
    EXPECT_GE(handedOver, noticed);
    EXPECT_LT(handedOver - noticed, 0.1);
    EXPECT_LT(resumed, 3.0);
    EXPECT_TRUE(world.Net(1).IsMasterClient());
    EXPECT_EQ(stepSeenBy(1), stepSeenBy(2));
}

}  // namespace
}  // namespace vorrel::net
