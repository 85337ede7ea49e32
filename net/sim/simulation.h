// Many clients in one process: an in-process relay network and N client contexts, stepped
// together. Each client runs its own frames (fixed, or jittered around the frame time); the
// network delivers what is due before each frame. One seed gives one run: the clients'
// generators, the links and the frame times all draw from generators seeded from it.
//
// The frames due at one moment may run on several threads at once: each client touches only
// its own context while the network holds what it sends, and the network passes it on in
// client order once they are all done. The run is the same for any number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "net/client/net_client.h"
#include "net/sim/frame_workers.h"
#include "net/transport/in_process.h"

namespace vorrel::net {

struct SimulationSettings {
    int clients = 2;
    uint64_t seed = 1;
    /// Seconds per frame, and how far (as a fraction of it) each frame may differ at random.
    double frameTime = 1.0 / 60;
    double frameJitter = 0;
    LinkSettings link;
    RelaySettings relay;
    /// Given to every client's settings when not empty.
    std::string appVersion;
    std::string namePrefix = "client";
    /// Threads that run the clients' frames, the calling thread included.
    int threads = 1;
};

class Simulation {
public:
    explicit Simulation(SimulationSettings settings = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    int ClientCount() const { return static_cast<int>(slots.size()); }
    /// Threads that run the clients' frames, the calling thread included.
    int Threads() const { return workers.Threads(); }
    ClientContext& Client(int index) { return *slots.at(static_cast<size_t>(index)).context; }
    NetClient& Net(int index) { return Client(index).Service<NetClient>(); }
    /// Runs `fn(net)` with client `index` current, as its own frame would.
    template <class F>
    decltype(auto) On(int index, F&& fn) {
        ContextScope scope(Client(index));
        return fn(Net(index));
    }
    /// Adds a client (it starts ticking at the next frame); returns its index.
    int AddClient(LinkSettings link);
    int AddClient() { return AddClient(settings.link); }
    /// Changes the latency, jitter and loss of client `index`'s link from now on.
    void SetLinkSettings(int index, LinkSettings link);

    InProcessNetwork& Network() { return network; }
    RelayServer& Relay() { return network.Relay(); }
    /// Seconds since the start.
    double Now() const { return static_cast<double>(nowUs) * 1e-6; }

    /// Runs before each client frame (for example a bot pressing buttons), with that client
    /// current; with several threads, on any of them and alongside other clients' frames.
    void SetBeforeFrame(std::function<void(int index, ClientContext& client)> hook) { beforeFrame = std::move(hook); }
    /// Runs after each client frame with the seconds it took (the hook above included), on the
    /// thread that ran it: for measuring where a run's time goes.
    void SetFrameTimer(std::function<void(int index, double seconds)> timer) { frameTimer = std::move(timer); }

    /// Moves to the next moment a client's frame is due and runs every client due then.
    void Step();
    void RunFor(double seconds);
    /// Steps until `condition` holds (true) or `timeLimit` seconds pass (false).
    bool RunUntil(const std::function<bool()>& condition, double timeLimit);

private:
    /// A cache line or more each: the threads of a frame write neighbouring slots at once.
    struct alignas(64) Slot {
        std::unique_ptr<ClientContext> context;
        int endpoint = 0;
        Random frames;
        int64_t lastFrameUs = 0;
        int64_t nextFrameUs = 0;
    };
    int64_t FrameLength(Slot& slot);
    void RunFrame(Slot& slot, int index, int64_t due);

    SimulationSettings settings;
    InProcessNetwork network;
    std::vector<Slot> slots;
    int64_t nowUs = 0;
    std::function<void(int, ClientContext&)> beforeFrame;
    std::function<void(int, double)> frameTimer;
    std::vector<int> dueNow;
    FrameWorkers workers;
};

}  // namespace vorrel::net
