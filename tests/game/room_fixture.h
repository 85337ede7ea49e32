// A few clients on the in-process relay, gathered in one room, each with a mode scene of its
// own: the game manager and, where a test asks for it, a round lifecycle.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/game_manager.h"
#include "game/core/round_lifecycle.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Game::testing {

/// Counts the room property changes a client is told of, per key.
class PropertyCounter : public vorrel::net::NetCallbacks {
public:
    std::map<std::string, int> roomChanges;
    std::map<std::string, int> playerChanges;
    void OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) override {
        for (const auto& [key, value] : changed) ++roomChanges[key];
    }
    void OnPlayerPropertiesUpdate(vorrel::net::Player&, const vorrel::net::Properties& changed) override {
        for (const auto& [key, value] : changed) ++playerChanges[key];
    }
};

/// A Puppets round without characters or windows: it records what every client is told.
class ProbeRound : public RoundLifecycle {
public:
    explicit ProbeRound(GameMode mode = GameMode::Puppets) : RoundLifecycle(mode) {}
    std::vector<RoundState> seen;
    std::vector<double> seenAt;
    int arenaEntries = 0;
    int gameOvers = 0;
    /// The play time "d" this client read as it saw the round running.
    int playTimeAtRunning = -1;
    int charactersCreated = 0;
    vorrel::Vector3 spawn;
    bool endEarly = false;

    void OnModeStateChanged(RoundState state) override;
    void EnterToArena() override {
        ++arenaEntries;
        RoundLifecycle::EnterToArena();
    }
    void GameOver() override {
        ++gameOvers;
        RoundLifecycle::GameOver();
    }
    /// The first moment this client heard of `state`, or -1.
    double TimeOf(RoundState state) const;

protected:
    void CreateLocalCharacter(const vorrel::Vector3& position) override {
        ++charactersCreated;
        spawn = position;
    }
    bool RoundEndsEarly() override { return endEarly; }
};

class RoomTest : public ::testing::Test {
protected:
    static constexpr const char* kVersion = "GameTest_1";

    void Start(int clients, double frameTime = 0.05, float latencyMs = 0, float jitterMs = 0);
    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    PropertyCounter& Counted(int i) { return *counters.at(static_cast<size_t>(i)); }
    bool RunUntil(const std::function<bool()>& condition, double seconds = 5) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }

    /// Client 0 creates a room for `mode` (with `maxPlayers`); clients 1 .. count-1 join it.
    void Gather(int count, int mode = 1, int maxPlayers = 0);
    /// Connects client `i` and joins the room of client 0.
    void Join(int i);
    /// Builds client i's mode scene: the game manager and, with `withRound`, a ProbeRound.
    void BuildScene(int i, bool withRound = true, GameMode mode = GameMode::Puppets);
    GameManager* Manager(int i);
    ProbeRound* Round(int i);
    vorrel::net::Room* RoomOf(int i) { return Net(i).CurrentRoom(); }
    /// Runs `fn` with client i current.
    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(Client(i));
        return fn();
    }

    std::unique_ptr<vorrel::net::Simulation> sim;
    std::vector<std::unique_ptr<PropertyCounter>> counters;
    std::vector<GameManager*> managers;
    std::vector<ProbeRound*> rounds;
};

}  // namespace Kavo::Game::testing
