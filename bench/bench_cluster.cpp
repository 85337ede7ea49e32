// Matchmaking through a cluster of relay nodes: joins per second with three nodes sharing one
// room directory in Redis, against one node of a cluster and one relay alone (no Redis).
//
// Every node serves UDP on loopback in a thread of its own. Three threads of 16 clients each
// play the lobby's course over and over: connect to its first node, join a random room of the
// mode (or create one of 8 when none is found), and once in a room disconnect at once. A join
// is one client in a room; with three nodes two of three joins move to another node.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/redis_server.h"
#include "net/client/net_client.h"
#include "net/cluster/redis_directory.h"
#include "net/transport/udp.h"

namespace vorrel::net {
namespace {

constexpr const char* kVersion = "Bench_1";
constexpr int kClientThreads = 3;
constexpr int kClientsPerThread = 16;

vorrel::testing::RedisServer& Redis() {
    static vorrel::testing::RedisServer redis;
    return redis;
}

/// A relay node serving in its own thread until destroyed; `directory` null: a relay alone.
class NodeThread {
public:
    NodeThread(const std::string& name, bool clustered, int run) {
        std::atomic<bool> up{false};
        thread = std::thread([&, name, clustered, run] {
            UdpLimits limits;
            limits.maxPeersPerAddress = limits.maxPeers;
            UdpRelay relay(0, {}, "127.0.0.1", limits);
            std::optional<RedisDirectory> directory;
            if (clustered) {
                ClusterSettings settings;
                settings.redisPort = Redis().Port();
                settings.nodeName = name;
                settings.address = "127.0.0.1:" + std::to_string(relay.Port());
                // Each run of the benchmark has a directory of its own.
                settings.keyPrefix = "bench" + std::to_string(run);
                directory.emplace(settings);
                std::string error;
                if (directory->Start(error)) relay.Relay().SetDirectory(&*directory);
            }
            port = relay.Port();
            up = true;
            while (!stop.load(std::memory_order_relaxed)) relay.Service(1);
            if (directory) directory->Leave();
        });
        while (!up) std::this_thread::yield();
    }
    ~NodeThread() {
        stop = true;
        thread.join();
    }
    uint16_t Port() const { return port; }

private:
    std::atomic<bool> stop{false};
    uint16_t port = 0;
    std::thread thread;
};

/// A client that matches into a room, leaves at once by disconnecting, and starts over.
class Matcher : public NetCallbacks {
public:
    Matcher(NetClient& net, std::atomic<uint64_t>& joins) : net(net), joins(joins) { net.AddCallbackTarget(this); }
    void Tick() {
        if (net.State() == ClientState::Disconnected) net.ConnectUsingSettings();
    }
    void OnConnectedToMaster() override { net.JoinRandomRoom({{"a", 1}}); }
    void OnJoinRandomFailed(int, const std::string&) override {
        RoomOptions options;
        options.maxPlayers = 8;
        options.customRoomProperties = {{"a", 1}};
        options.customRoomPropertiesForLobby = {"a"};
        net.CreateRoom("", options);
    }
    void OnJoinedRoom() override {
        joins.fetch_add(1, std::memory_order_relaxed);
        net.Disconnect();
    }
    void OnCreateRoomFailed(int, const std::string&) override { net.Disconnect(); }
    void OnJoinRoomFailed(int, const std::string&) override { net.Disconnect(); }

private:
    NetClient& net;
    std::atomic<uint64_t>& joins;
};

void ClientThread(uint16_t firstNodePort, std::atomic<bool>& stop, std::atomic<uint64_t>& joins, int index) {
    std::vector<std::unique_ptr<ClientContext>> contexts;
    std::vector<std::unique_ptr<Matcher>> matchers;
    for (int i = 0; i < kClientsPerThread; ++i) {
        contexts.push_back(std::make_unique<ClientContext>("m" + std::to_string(index * 100 + i), index * 100 + i + 1));
        NetClient& net = contexts.back()->Service<NetClient>();
        net.settings.connector = UdpConnector("127.0.0.1", firstNodePort);
        net.settings.nodeConnector = UdpNodeConnector();
        net.settings.appVersion = kVersion;
        matchers.push_back(std::make_unique<Matcher>(net, joins));
    }
    while (!stop.load(std::memory_order_relaxed)) {
        for (size_t i = 0; i < contexts.size(); ++i) {
            ContextScope scope(*contexts[i]);
            matchers[i]->Tick();
            contexts[i]->Tick(1.0f / 60);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    matchers.clear();
}

// Argument: the number of cluster nodes; 0 is one relay alone.
void BM_Joins(benchmark::State& state) {
    static int runs = 0;
    const int nodeCount = static_cast<int>(state.range(0));
    const bool clustered = nodeCount > 0;
    if (clustered && !Redis().Running()) {
        state.SkipWithError("redis-server did not start");
        return;
    }
    ++runs;
    std::vector<std::unique_ptr<NodeThread>> nodes;
    for (int i = 0; i < std::max(1, nodeCount); ++i)
        nodes.push_back(std::make_unique<NodeThread>("node" + std::to_string(i), clustered, runs));
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> joins{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < kClientThreads; ++t)
        clients.emplace_back(ClientThread, nodes[static_cast<size_t>(t) % nodes.size()]->Port(), std::ref(stop),
                             std::ref(joins), t);
    // Settle: every client connected once and the first rooms made.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    uint64_t counted = 0;
    for (auto _ : state) {
        const uint64_t before = joins.load();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        counted += joins.load() - before;
    }
    stop = true;
    for (auto& client : clients) client.join();
    state.counters["joins_per_second"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.SetLabel(clustered ? std::to_string(nodeCount) + " cluster node(s)" : "one relay alone");
}
BENCHMARK(BM_Joins)->Arg(0)->Arg(1)->Arg(3)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorrel::net

BENCHMARK_MAIN();
