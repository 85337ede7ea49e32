// Many clients in one process: an in-process relay network and N client contexts, stepped
// together. Each client runs its own frames (fixed, or jittered around the frame time); the
// network delivers what is due before each frame. One seed gives one run: the clients'
// generators, the links and the frame times all draw from generators seeded from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "net/client/net_client.h"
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
};

class Simulation {
public:
    explicit Simulation(SimulationSettings settings = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    int ClientCount() const { return static_cast<int>(slots.size()); }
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

    /// Runs before each client frame (for example a bot pressing buttons).
    void SetBeforeFrame(std::function<void(int index, ClientContext& client)> hook) { beforeFrame = std::move(hook); }

    /// Moves to the next moment a client's frame is due and runs every client due then.
    void Step();
    void RunFor(double seconds);
    /// Steps until `condition` holds (true) or `timeLimit` seconds pass (false).
    bool RunUntil(const std::function<bool()>& condition, double timeLimit);

private:
    struct Slot {
        std::unique_ptr<ClientContext> context;
        int endpoint = 0;
        Random frames;
        int64_t lastFrameUs = 0;
        int64_t nextFrameUs = 0;
    };
    int64_t FrameLength(Slot& slot);

    SimulationSettings settings;
    InProcessNetwork network;
    std::vector<Slot> slots;
    int64_t nowUs = 0;
    std::function<void(int, ClientContext&)> beforeFrame;
};

}  // namespace vorrel::net
