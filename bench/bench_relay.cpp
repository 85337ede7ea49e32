// Deliveries per second through the in-process relay: rooms of 24 clients, each client owning
// one object whose position and rotation it streams 10 times per second, every client running
// its own 60 fps frames. A delivery is one state update applied to one client's copy. The
// objects are either bare streamers (the relay and client library alone) or characters with
// the transform sync component (which also moves every copy every frame). Also: the relay
// alone fanning streams out, and the memory each connected client costs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "net/client/net_client.h"
#include "net/client/transform_sync.h"
#include "net/core/wire.h"
#include "net/sim/simulation.h"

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
    auto send = [&](PeerId peer, int field, const google::protobuf::MessageLite& body, int64_t now) {
        Bytes packet;
        AppendMessage(packet, field, body);
        relay.OnPacket(peer, Channel::Reliable, packet, now);
    };
    wire::Hello hello;
    hello.set_app_version("Bench_1");
    for (PeerId p = 1; p <= kRoomSize; ++p) {
        relay.OnConnected(p, 0);
        send(p, wire::ClientMessage::kHello, hello, 0);
        if (p == 1) {
            wire::CreateRoom create;
            create.set_name("r");
            create.set_is_open(true);
            send(p, wire::ClientMessage::kCreateRoom, create, 0);
        } else {
            wire::JoinRoom join;
            join.set_name("r");
            send(p, wire::ClientMessage::kJoinRoom, join, 0);
        }
    }
    // Each peer's character: an instantiation, then one encoded stream update per tick.
    std::vector<Bytes> updates(kRoomSize + 1);
    for (PeerId p = 1; p <= kRoomSize; ++p) {
        wire::Instantiate inst;
        inst.set_path("Bench/Character");
        inst.add_view_ids(static_cast<int>(p) * kViewIdsPerActor + 1);
        send(p, wire::ClientMessage::kInstantiate, inst, 0);
        wire::StreamBatch batch;
        batch.set_tick(1);
        auto* view = batch.add_views();
        view->set_view_id(static_cast<int>(p) * kViewIdsPerActor + 1);
        for (int v = 0; v < 2; ++v) {
            auto* vec = view->add_values()->mutable_vector();
            vec->set_x(1.5f), vec->set_y(0), vec->set_z(-2.25f);
        }
        AppendMessage(updates[p], wire::ClientMessage::kStream, batch);
    }
    relay.Flush();
    const int64_t perPeer = (liveBytes.load() - before) / kRoomSize;
    const uint64_t start = relay.Stats().deliveries;
    int64_t now = 0;
    for (auto _ : state) {
        now += 100'000;  // one stream tick of every peer
        for (PeerId p = 1; p <= kRoomSize; ++p) relay.OnPacket(p, Channel::Unreliable, updates[p], now);
        relay.Flush();
    }
    const uint64_t delivered = relay.Stats().deliveries - start;
    state.SetItemsProcessed(static_cast<int64_t>(delivered));
    state.counters["relay_bytes_per_peer"] = static_cast<double>(perPeer);
}
BENCHMARK(BM_RelayFanOutOnly);

}  // namespace
}  // namespace vorrel::net

BENCHMARK_MAIN();
