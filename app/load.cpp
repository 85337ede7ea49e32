#include "app/load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "net/client/net_client.h"
#include "net/transport/udp.h"

namespace vorrel::app {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kLoadVersion = "VorrelLoad_1";
constexpr const char* kStreamerPath = "Load/Streamer";
// How long connecting every client and filling every room may take.
constexpr auto kSetupTime = std::chrono::seconds(60);
// Clients of one thread connecting, creating or joining at once while the rooms fill.
constexpr size_t kSetUpUnderway = 32;
constexpr auto kSetupReportInterval = std::chrono::seconds(5);
// Streaming runs this long before the measured seconds, so that they start in a steady state.
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr int32_t kCountLeadUs = 50'000;
// After the clients stop streaming, updates still on their way arrive within this.
constexpr auto kDrainTime = std::chrono::milliseconds(500);
// A worker's pass over its clients lasts at least this, so that an idle worker does not spin;
// it is also how late a worker may notice an update that has arrived.
constexpr auto kPassTime = std::chrono::microseconds(2000);

// Latencies in buckets 10 us wide up to 50 ms and 1 ms wide up to 10 s; one more holds later ones.
constexpr int64_t kFineBucketUs = 10;
constexpr int64_t kFineUntilUs = 50'000;
constexpr int64_t kCoarseBucketUs = 1'000;
constexpr int64_t kCoarseUntilUs = 10'000'000;
constexpr size_t kFineBuckets = kFineUntilUs / kFineBucketUs;
constexpr size_t kBuckets = kFineBuckets + (kCoarseUntilUs - kFineUntilUs) / kCoarseBucketUs + 1;

size_t BucketOf(int64_t us) {
    if (us < 0) return 0;
    if (us < kFineUntilUs) return static_cast<size_t>(us / kFineBucketUs);
    return std::min(kBuckets - 1, kFineBuckets + static_cast<size_t>((us - kFineUntilUs) / kCoarseBucketUs));
}

double BucketMiddleMs(size_t bucket) {
    if (bucket < kFineBuckets) return (static_cast<double>(bucket) + 0.5) * kFineBucketUs * 1e-3;
    return (kFineUntilUs + (static_cast<double>(bucket - kFineBuckets) + 0.5) * kCoarseBucketUs) * 1e-3;
}

/// What one worker's clients sent and received, written by the worker and read by the main
/// thread while they run.
struct Meter {
    explicit Meter(SteadyClock::time_point start) : runStart(start), latency(kBuckets) {}

    SteadyClock::time_point runStart;
    // Set for every thread at once when all rooms are full: a thread whose rooms filled first
    // streaming early would load the relay while the last clients still connect.
    std::atomic<bool> streaming{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<int> inRoom{0};
    // Clients connected to the relay, in a room or not.
    std::atomic<int> connected{0};
    // The longest pass of the worker over its clients, and the connections they lost.
    std::atomic<int64_t> longestPassUs{0};
    std::atomic<int> lost{0};
    // Only updates stamped from this moment on are counted, when sent and when delivered, so
    // that no delivery is counted of an update sent before the count began.
    std::atomic<int32_t> countFromUs{std::numeric_limits<int32_t>::max()};
    std::atomic<uint64_t> offered{0};
    std::atomic<uint64_t> delivered{0};
    std::vector<std::atomic<uint32_t>> latency;

    int32_t NowUs() const {
        return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - runStart).count());
    }
    bool Counts(int32_t sentUs) const { return sentUs >= countFromUs.load(std::memory_order_relaxed); }
    void Deliver(int32_t sentUs) {
        if (!Counts(sentUs)) return;
        delivered.fetch_add(1, std::memory_order_relaxed);
        latency[BucketOf(static_cast<int64_t>(NowUs()) - sentUs)].fetch_add(1, std::memory_order_relaxed);
    }
};

// The meter of the worker whose clients this thread steps; objects take it when they are built.
thread_local Meter* currentMeter = nullptr;

/// The streamed state of a player's character: when it was sent, a position and a rotation.
class TimestampedUpdate : public Component, public net::NetObserver {
public:
    void OnSerializeView(net::NetStream& stream, const net::NetMessageInfo&) override {
        if (!meter) return;
        if (stream.IsWriting()) {
            // Writing nothing leaves the update out of the stream.
            if (!meter->streaming.load(std::memory_order_relaxed)) return;
            const int32_t sentUs = meter->NowUs();
            stream.SendNext(sentUs);
            stream.SendNext(Vector3{12.5f, 0.75f, -3.25f});
            stream.SendNext(Vector3{0, 90, 0});
            if (meter->Counts(sentUs)) meter->offered.fetch_add(1, std::memory_order_relaxed);
        } else {
            const int32_t sentUs = stream.ReceiveNext<int32_t>();
            stream.ReceiveNext<Vector3>();
            stream.ReceiveNext<Vector3>();
            meter->Deliver(sentUs);
        }
    }

private:
    Meter* meter = currentMeter;
};

void RegisterStreamer() {
    Resources::RegisterTemplate(kStreamerPath, [](GameObject& o) {
        o.Add<net::NetView>();
        o.Add<TimestampedUpdate>();
    });
}

/// A thread's share of the rooms: it connects their clients, fills the rooms, has every client
/// stream, and steps them all until told to stop.
class Worker {
public:
    Worker(const LoadOptions& options, int firstRoom, int rooms, Meter& meter, const std::atomic<bool>& stop)
        : options(options), firstRoom(firstRoom), rooms(rooms), meter(meter), stop(stop) {}

    void Run() {
        currentMeter = &meter;
        const auto deadline = SteadyClock::now() + kSetupTime;
        Start();
        auto last = SteadyClock::now();
        while (!stop.load()) {
            const auto passStart = SteadyClock::now();
            const float dt = std::chrono::duration<float>(passStart - last).count();
            last = passStart;
            for (auto& client : clients) client->Tick(dt);
            Advance();
            const int64_t passUs = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - passStart).count();
            if (passUs > meter.longestPassUs.load(std::memory_order_relaxed)) meter.longestPassUs.store(passUs, std::memory_order_relaxed);
            if (!roomsFilled && passStart > deadline) meter.failed = true;
            std::this_thread::sleep_until(passStart + kPassTime);
        }
        for (auto& client : clients) client->Service<net::NetClient>().Disconnect();
        for (auto& client : clients) client->Tick(0);
        currentMeter = nullptr;
    }

private:
    net::NetClient& Net(size_t i) { return clients[i]->Service<net::NetClient>(); }
    bool IsCreator(size_t i) const { return i % static_cast<size_t>(options.clientsPerRoom) == 0; }
    std::string RoomName(size_t i) const {
        // The process id keeps the rooms of generators sharing one relay apart.
        return "load-" + std::to_string(getpid()) + "-" +
               std::to_string(firstRoom + static_cast<int>(i) / options.clientsPerRoom);
    }

    void Start() {
        const int count = rooms * options.clientsPerRoom;
        for (int i = 0; i < count; ++i) {
            const int number = firstRoom * options.clientsPerRoom + i;
            clients.push_back(std::make_unique<ClientContext>("load" + std::to_string(number), number + 1));
            net::NetClient& net = Net(clients.size() - 1);
            net.settings.connector = net::UdpConnector(options.host, static_cast<uint16_t>(options.port));
            net.settings.appVersion = kLoadVersion;
            net.SetSerializationRate(options.rate);
            net.SetSendRate(options.rate);
        }
    }

    template <class Pred>
    bool All(Pred pred) {
        for (size_t i = 0; i < clients.size(); ++i)
            if (!pred(i)) return false;
        return true;
    }

    size_t RoomOf(size_t i) const { return i / static_cast<size_t>(options.clientsPerRoom); }

    void Count() {
        int connected = 0, inRoom = 0;
        for (size_t i = 0; i < clients.size(); ++i) {
            const net::ClientState state = Net(i).State();
            connected += state != net::ClientState::Disconnected && state != net::ClientState::Connecting ? 1 : 0;
            inRoom += Net(i).InRoom() ? 1 : 0;
        }
        meter.connected.store(connected, std::memory_order_relaxed);
        meter.inRoom.store(inRoom, std::memory_order_relaxed);
    }

    // Every client connects, and then creates or joins its room, a few at a time: thousands of
    // handshakes and joins at one moment would reach the relay as one burst, more than its
    // socket buffers hold. A client that loses its connection while the rooms fill starts again.
    void SetUp() {
        size_t underway = 0;
        for (size_t i = 0; i < clients.size(); ++i) {
            const net::ClientState state = Net(i).State();
            underway += state == net::ClientState::Connecting || state == net::ClientState::Joining ? 1 : 0;
        }
        for (size_t i = 0; i < clients.size() && underway < kSetUpUnderway; ++i) {
            net::NetClient& net = Net(i);
            const size_t place = RoomOf(i);
            if (IsCreator(i) && net.InRoom()) roomCreated[place] = true;
            if (net.State() == net::ClientState::Disconnected) {
                net.ConnectUsingSettings();
            } else if (net.State() != net::ClientState::ConnectedToMaster) {
                continue;
            } else if (IsCreator(i) && !roomCreated[place]) {
                net::RoomOptions room;
                room.maxPlayers = options.clientsPerRoom;
                net.CreateRoom(RoomName(i), room);
            } else if (roomCreated[place]) {
                net.JoinRoom(RoomName(i));
            } else {
                continue;
            }
            ++underway;
        }
    }

    void Advance() {
        Count();
        if (roomsFilled) return;
        SetUp();
        if (!All([&](size_t i) { return Net(i).InRoom() && Net(i).CurrentRoom()->PlayerCount() == options.clientsPerRoom; }))
            return;
        for (auto& client : clients) {
            ContextScope scope(*client);
            client->Service<net::NetClient>().Instantiate(kStreamerPath, {}, Quaternion::Identity());
        }
        roomsFilled = true;
        meter.ready = true;
    }

    const LoadOptions& options;
    const int firstRoom, rooms;
    Meter& meter;
    const std::atomic<bool>& stop;
    std::vector<std::unique_ptr<ClientContext>> clients;
    std::vector<bool> roomCreated = std::vector<bool>(static_cast<size_t>(rooms));
    bool roomsFilled = false;
};

/// Every meter's counts at one moment.
struct Totals {
    uint64_t offered = 0;
    uint64_t delivered = 0;
    int inRoom = 0;
    int connected = 0;
    std::vector<uint64_t> latency = std::vector<uint64_t>(kBuckets);

    static Totals Read(const std::vector<std::unique_ptr<Meter>>& meters) {
        Totals t;
        for (const auto& m : meters) {
            t.offered += m->offered.load(std::memory_order_relaxed);
            t.delivered += m->delivered.load(std::memory_order_relaxed);
            t.inRoom += m->inRoom.load(std::memory_order_relaxed);
            t.connected += m->connected.load(std::memory_order_relaxed);
            for (size_t b = 0; b < kBuckets; ++b) t.latency[b] += m->latency[b].load(std::memory_order_relaxed);
        }
        return t;
    }
};

/// The latency below which `share` of the deliveries between two readings arrived, in ms.
double Percentile(const Totals& from, const Totals& to, double share) {
    uint64_t count = 0;
    for (size_t b = 0; b < kBuckets; ++b) count += to.latency[b] - from.latency[b];
    if (count == 0) return 0;
    const auto wanted = static_cast<uint64_t>(share * static_cast<double>(count - 1)) + 1;
    uint64_t seen = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
        seen += to.latency[b] - from.latency[b];
        if (seen >= wanted) return BucketMiddleMs(b);
    }
    return BucketMiddleMs(kBuckets - 1);
}

bool AllOf(const std::vector<std::unique_ptr<Meter>>& meters, std::atomic<bool> Meter::*flag) {
    return std::all_of(meters.begin(), meters.end(), [flag](const auto& m) { return ((*m).*flag).load(); });
}

}  // namespace

int RunLoad(const LoadOptions& options, std::FILE* out, std::FILE* err, LoadSummary* summary) {
    RegisterStreamer();
    const int clients = options.rooms * options.clientsPerRoom;
    const int threads = std::min(options.threads, options.rooms);
    const auto runStart = SteadyClock::now();
    std::fprintf(out, "vorrel load: %d rooms of %d clients (%d) streaming %d updates/s each through %s:%d, on %d threads\n",
                 options.rooms, options.clientsPerRoom, clients, options.rate, options.host.c_str(), options.port, threads);
    std::fflush(out);

    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<Meter>> meters;
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::thread> running;
    for (int t = 0, firstRoom = 0; t < threads; ++t) {
        const int rooms = options.rooms / threads + (t < options.rooms % threads ? 1 : 0);
        meters.push_back(std::make_unique<Meter>(runStart));
        workers.push_back(std::make_unique<Worker>(options, firstRoom, rooms, *meters.back(), stop));
        firstRoom += rooms;
    }
    for (auto& worker : workers) running.emplace_back([&worker] { worker->Run(); });
    auto finish = [&](int status) {
        stop = true;
        for (std::thread& t : running) t.join();
        return status;
    };

    // Setting up many clients takes a while; where it stands is shown every few seconds.
    auto nextSetupReport = SteadyClock::now() + kSetupReportInterval;
    while (!AllOf(meters, &Meter::ready)) {
        if (std::any_of(meters.begin(), meters.end(), [](const auto& m) { return m->failed.load(); })) {
            const Totals now = Totals::Read(meters);
            std::fprintf(err,
                         "vorrel: the clients could not connect to %s:%d and fill %d rooms within %lld s "
                         "(%d of %d connected, %d in rooms)\n",
                         options.host.c_str(), options.port, options.rooms,
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSetupTime).count()),
                         now.connected, clients, now.inRoom);
            return finish(1);
        }
        if (SteadyClock::now() > nextSetupReport) {
            const Totals now = Totals::Read(meters);
            int64_t longestPassUs = 0;
            for (const auto& m : meters) longestPassUs = std::max(longestPassUs, m->longestPassUs.load());
            std::fprintf(out, "  setting up: %d of %d clients connected, %d in rooms; longest pass over a thread's clients %.1f ms\n",
                         now.connected, clients, now.inRoom, static_cast<double>(longestPassUs) * 1e-3);
            std::fflush(out);
            nextSetupReport += kSetupReportInterval;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Every room is full: all clients start streaming together. Counting begins a little ahead,
    // so that every thread has seen the moment before any update stamped after it is sent.
    const int32_t countFromUs = meters.front()->NowUs() + kCountLeadUs;
    for (auto& m : meters) {
        m->countFromUs = countFromUs;
        m->streaming = true;
    }
    std::this_thread::sleep_for(kWarmUp);

    const Totals first = Totals::Read(meters);
    const auto measureStart = SteadyClock::now();
    Totals previous = first;
    const int others = options.clientsPerRoom - 1;
    for (int second = 1; second <= options.seconds; ++second) {
        std::this_thread::sleep_until(measureStart + std::chrono::seconds(second));
        const Totals now = Totals::Read(meters);
        const uint64_t offered = now.offered - previous.offered;
        const uint64_t delivered = now.delivered - previous.delivered;
        // A client reads what arrived for it once a pass, so a long pass is latency of the
        // generator's own; it is shown beside the latency it may have inflated.
        int64_t longestPassUs = 0;
        for (const auto& m : meters) longestPassUs = std::max(longestPassUs, m->longestPassUs.exchange(0));
        std::fprintf(out,
                     "  %3d s: offered %llu/s, delivered %llu/s of %llu, latency p50 %.2f ms p99 %.2f ms, %d of %d "
                     "clients in their rooms, longest pass %.1f ms\n",
                     second, static_cast<unsigned long long>(offered), static_cast<unsigned long long>(delivered),
                     static_cast<unsigned long long>(offered * others), Percentile(previous, now, 0.5),
                     Percentile(previous, now, 0.99), now.inRoom, clients, static_cast<double>(longestPassUs) * 1e-3);
        std::fflush(out);
        previous = now;
    }
    const double measured = std::chrono::duration<double>(SteadyClock::now() - measureStart).count();
    const Totals last = Totals::Read(meters);

    for (auto& m : meters) m->streaming = false;
    std::this_thread::sleep_for(kDrainTime);
    const Totals drained = Totals::Read(meters);

    LoadSummary s;
    s.clients = clients;
    s.clientsLost = clients - last.inRoom;
    s.offeredPerSecond = static_cast<double>(last.offered - first.offered) / measured;
    s.deliveredPerSecond = static_cast<double>(last.delivered - first.delivered) / measured;
    s.offered = drained.offered;
    s.delivered = drained.delivered;
    s.expected = s.offered * static_cast<uint64_t>(others);
    s.latencyMedianMs = Percentile(first, last, 0.5);
    s.latencyP99Ms = Percentile(first, last, 0.99);
    std::fprintf(out,
                 "vorrel load: offered %.0f updates/s, delivered %.0f/s; latency median %.2f ms, p99 %.2f ms; "
                 "%llu of %llu deliveries arrived (%.2f%%); %d of %d clients lost\n",
                 s.offeredPerSecond, s.deliveredPerSecond, s.latencyMedianMs, s.latencyP99Ms,
                 static_cast<unsigned long long>(s.delivered), static_cast<unsigned long long>(s.expected),
                 s.expected ? 100.0 * static_cast<double>(s.delivered) / static_cast<double>(s.expected) : 0.0,
                 s.clientsLost, clients);
    std::fflush(out);
    if (summary) *summary = s;
    return finish(0);
}

}  // namespace vorrel::app
