// Deliveries per second through the in-process relay: rooms of 24 clients, each client owning
// one object whose position and rotation it streams 10 times per second, every client running
// its own 60 fps frames. A delivery is one state update applied to one client's copy. The
// objects are either bare streamers (the relay and client library alone) or characters with
// the transform sync component (which also moves every copy every frame). Also: the relay
// alone fanning streams out, the memory each connected client costs, and one client's update
// through the UDP relay to the 23 others of its room.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <enet/enet.h>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "net/client/net_client.h"
#include "net/client/transform_sync.h"
#include "net/core/wire.h"
#include "net/sim/simulation.h"
#include "net/transport/udp.h"

namespace {

// Live heap bytes, to put a figure on the memory of a connected client.
std::atomic<int64_t> liveBytes{0};

}  // namespace

// The counting operators hand memory to malloc and free themselves, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace vorrel::net {
namespace {

constexpr int kRoomSize = 24;

/// Walks its own object around a circle, as a player's character would move; copies drop it.
class Walker : public Component, public NetInstantiateListener {
public:
    float phase = 0;
    void OnNetInstantiate(const NetMessageInfo&) override {
        if (!gameObject().Get<NetView>()->IsMine()) Destroy(this);
    }
    void OnUpdate() override {
        phase += Context().clock.deltaTime;
        transform().SetPositionAndRotation({std::cos(phase) * 5, 0, std::sin(phase) * 5}, Quaternion::Euler(0, phase * 57.3f, 0));
    }
};

/// Streams its object's pose and keeps what it reads, without moving the copy.
class PoseStreamer : public Component, public NetObserver {
public:
    Vector3 position, rotation;
    void OnSerializeView(NetStream& stream, const NetMessageInfo&) override {
        if (stream.IsWriting()) {
            stream.SendNext(transform().Position());
            stream.SendNext(PackRotation(transform().Rotation()));
        } else {
            position = stream.ReceiveNext<Vector3>();
            rotation = stream.ReceiveNext<Vector3>();
        }
    }
};

void RegisterBenchTemplates() {
    Resources::RegisterTemplate("Bench/Character", [](GameObject& o) {
        o.Add<NetView>();
        o.Add<NetTransformSync>();
        o.Add<Walker>();
    });
    Resources::RegisterTemplate("Bench/Streamer", [](GameObject& o) {
        o.Add<NetView>();
        o.Add<PoseStreamer>();
        o.Add<Walker>();
    });
}

/// `rooms` full rooms on one in-process relay, every client streaming its character.
struct Match {
    Match(int rooms, const std::string& path) {
        RegisterBenchTemplates();
        SimulationSettings settings;
        settings.clients = rooms * kRoomSize;
        settings.appVersion = "Bench_1";
        settings.frameTime = 1.0 / 60;
        sim = std::make_unique<Simulation>(settings);
        const int clients = sim->ClientCount();
        for (int i = 0; i < clients; ++i) sim->Net(i).ConnectUsingSettings();
        sim->RunUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (sim->Net(i).State() != ClientState::ConnectedToMaster) return false;
            return true;
        }, 10);
        for (int r = 0; r < rooms; ++r) {
            RoomOptions options;
            options.maxPlayers = kRoomSize;
            sim->Net(r * kRoomSize).CreateRoom("room-" + std::to_string(r), options);
        }
        sim->RunFor(0.5);
        for (int i = 0; i < clients; ++i)
            if (i % kRoomSize != 0) sim->Net(i).JoinRoom("room-" + std::to_string(i / kRoomSize));
        sim->RunUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (!sim->Net(i).InRoom()) return false;
            return true;
        }, 10);
        for (int i = 0; i < clients; ++i)
            sim->On(i, [&](NetClient& n) { n.Instantiate(path, {}, Quaternion::Identity()); });
        sim->RunFor(1);
    }
    uint64_t Deliveries() {
        uint64_t total = 0;
        for (int i = 0; i < sim->ClientCount(); ++i) total += sim->Net(i).Stats().streamUpdatesApplied;
        return total;
    }
    std::unique_ptr<Simulation> sim;
};

void RunRooms(benchmark::State& state, const std::string& path) {
    const int rooms = static_cast<int>(state.range(0));
    const int64_t before = liveBytes.load();
    Match match(rooms, path);
    const int64_t perClient = (liveBytes.load() - before) / (rooms * kRoomSize);
    const uint64_t start = match.Deliveries();
    double simulated = 0;
    for (auto _ : state) {
        match.sim->RunFor(1.0);
        simulated += 1.0;
    }
    const uint64_t delivered = match.Deliveries() - start;
    state.SetItemsProcessed(static_cast<int64_t>(delivered));
    state.counters["deliveries_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["sim_seconds_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["bytes_per_client"] = static_cast<double>(perClient);
}
void BM_RoomsOf24Streamers(benchmark::State& state) { RunRooms(state, "Bench/Streamer"); }
void BM_RoomsOf24Characters(benchmark::State& state) { RunRooms(state, "Bench/Character"); }
BENCHMARK(BM_RoomsOf24Streamers)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RoomsOf24Characters)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2);

/// What each peer of a room of 24 sends to join it (in order of actor numbers, each after the
/// one before is in) and own one streamed character, and the stream update it then sends per tick.
struct RoomScript {
    std::vector<std::vector<Bytes>> greetings;
    std::vector<Bytes> updates;
};

RoomScript ScriptRoomOf24() {
    RoomScript script;
    auto packet = [](int field, const google::protobuf::MessageLite& body) {
        Bytes bytes;
        AppendMessage(bytes, field, body);
        return bytes;
    };
    wire::Hello hello;
    hello.set_app_version("Bench_1");
    for (int actor = 1; actor <= kRoomSize; ++actor) {
        std::vector<Bytes>& greeting = script.greetings.emplace_back();
        greeting.push_back(packet(wire::ClientMessage::kHello, hello));
        if (actor == 1) {
            wire::CreateRoom create;
            create.set_name("r");
            create.set_is_open(true);
            greeting.push_back(packet(wire::ClientMessage::kCreateRoom, create));
        } else {
            wire::JoinRoom join;
            join.set_name("r");
            greeting.push_back(packet(wire::ClientMessage::kJoinRoom, join));
        }
        const int viewId = actor * kViewIdsPerActor + 1;
        wire::Instantiate inst;
        inst.set_path("Bench/Character");
        inst.add_view_ids(viewId);
        greeting.push_back(packet(wire::ClientMessage::kInstantiate, inst));
        wire::StreamBatch batch;
        batch.set_tick(1);
        auto* view = batch.add_views();
        view->set_view_id(viewId);
        for (int v = 0; v < 2; ++v) {
            auto* vec = view->add_values()->mutable_vector();
            vec->set_x(1.5f), vec->set_y(0), vec->set_z(-2.25f);
        }
        script.updates.push_back(packet(wire::ClientMessage::kStream, batch));
    }
    return script;
}

/// The relay alone: 24 peers in a room, every one of them streaming; answers go nowhere.
class CountingSink : public RelaySink {
public:
    void Send(PeerId, Channel, std::span<const uint8_t>) override {}
    void Disconnect(PeerId) override {}
};

void BM_RelayFanOutOnly(benchmark::State& state) {
    CountingSink sink;
    const int64_t before = liveBytes.load();
    RelayServer relay(sink);
    const RoomScript script = ScriptRoomOf24();
    for (PeerId p = 1; p <= kRoomSize; ++p) {
        relay.OnConnected(p, 0);
        for (const Bytes& packet : script.greetings[p - 1]) relay.OnPacket(p, Channel::Reliable, packet, 0);
    }
    relay.Flush();
    const int64_t perPeer = (liveBytes.load() - before) / kRoomSize;
    const uint64_t start = relay.Stats().deliveries;
    int64_t now = 0;
    for (auto _ : state) {
        now += 100'000;  // one stream tick of every peer
        for (PeerId p = 1; p <= kRoomSize; ++p) relay.OnPacket(p, Channel::Unreliable, script.updates[p - 1], now);
        relay.Flush();
    }
    const uint64_t delivered = relay.Stats().deliveries - start;
    state.SetItemsProcessed(static_cast<int64_t>(delivered));
    state.counters["relay_bytes_per_peer"] = static_cast<double>(perPeer);
}
BENCHMARK(BM_RelayFanOutOnly);

/// 24 clients of a UDP relay in this process, each an ENet host of its own on loopback.
class UdpRoomOf24 {
public:
    explicit UdpRoomOf24(size_t maxPeers) : relay(0, Unlimited(), "127.0.0.1", Limits(maxPeers)) {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = relay.Port();
        for (int i = 0; i < kRoomSize; ++i) {
            hosts.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
            peers.push_back(enet_host_connect(hosts.back(), &address, 2, 0));
        }
        PumpUntil([&] {
            return std::all_of(peers.begin(), peers.end(), [](const ENetPeer* p) { return p->state == ENET_PEER_STATE_CONNECTED; });
        });
        for (size_t i = 0; i < script.greetings.size(); ++i) {
            for (const Bytes& packet : script.greetings[i])
                enet_peer_send(peers[i], 0, enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
            PumpUntil([&] { return relay.Relay().ActorsIn("Bench_1", "r").size() == i + 1; });
        }
        Drain();
    }
    ~UdpRoomOf24() {
        for (ENetHost* host : hosts) enet_host_destroy(host);
    }

    /// Client `i` sends its stream update as one datagram.
    void SendUpdate(size_t i) {
        const Bytes& update = script.updates[i];
        enet_peer_send(peers[i], 1, enet_packet_create(update.data(), update.size(), 0));
        enet_host_flush(hosts[i]);
    }
    /// Reads what reached the clients, so that their sockets never fill.
    void Drain() {
        ENetEvent event;
        for (ENetHost* host : hosts)
            while (enet_host_service(host, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }

    UdpRelay relay;

private:
    // The clients stream far faster than a player would; the relay's rate limits stay out of it.
    static RelaySettings Unlimited() {
        RelaySettings settings;
        settings.messagesPerSecond = settings.messageBurst = 1e12;
        settings.bytesPerSecond = settings.byteBurst = 1e15;
        return settings;
    }
    static UdpLimits Limits(size_t maxPeers) {
        UdpLimits limits;
        limits.maxPeers = maxPeers;
        return limits;
    }
    template <class Done>
    void PumpUntil(Done done) {
        for (int i = 0; i < 10'000 && !done(); ++i) {
            relay.Service(1);
            Drain();
        }
    }

    const RoomScript script = ScriptRoomOf24();
    std::vector<ENetHost*> hosts;
    std::vector<ENetPeer*> peers;
};

/// One client's stream update through the UDP relay: its datagram arrives, is handled and goes
/// out to the 23 others, one datagram each. The relay's sockets (one per 3,072 peer places
/// beyond 4,095) are serviced with every update, as in a relay that is not yet busy.
void BM_UdpRelayOneDatagramTo23Peers(benchmark::State& state) {
    UdpRoomOf24 room(static_cast<size_t>(state.range(0)));
    const uint64_t sentBefore = room.relay.DatagramsSent();
    const uint64_t deliveredBefore = room.relay.Relay().Stats().deliveries;
    size_t sender = 0;
    for (auto _ : state) {
        room.SendUpdate(sender);
        room.relay.Service(0);
        sender = (sender + 1) % kRoomSize;
        if (sender == 0) {
            state.PauseTiming();
            room.Drain();
            state.ResumeTiming();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(room.relay.Relay().Stats().deliveries - deliveredBefore));
    state.counters["datagrams_out_per_update"] = static_cast<double>(room.relay.DatagramsSent() - sentBefore) / iterations;
    state.counters["sockets"] = static_cast<double>(room.relay.HostCount());
}
BENCHMARK(BM_UdpRelayOneDatagramTo23Peers)->Arg(4000)->Arg(12288)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorrel::net

BENCHMARK_MAIN();
