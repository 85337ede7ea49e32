// Clients that start on the real home screen and enter a knockout tournament room whose list of
// modes the test chooses: a helper client opens the room with that list, the players join it from
// their home screens (tournament tab, play), and the helper leaves again.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/core/knockout_mode_manager.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

class TournamentScenario : public ::testing::Test {
protected:
    static constexpr double kFrameTime = 0.05;

    /// `players` clients on the home screen plus the room's opener (the last client).
    void Start(int players);
    void TearDown() override;
    /// Opens a tournament room listing `modes` and lets every player join it from the home screen.
    void EnterTournament(const std::string& modes);

    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    const std::string& SceneOf(int i) { return sim->Client(i).scenes.ActiveScene(); }
    /// The client's tournament manager, or null.
    Kavo::Game::KnockoutModeManager* Manager(int i);
    /// Runs `fn` with client i current.
    void On(int i, const std::function<void()>& fn) {
        sim->On(i, [&](vorrel::net::NetClient&) { fn(); });
    }
    bool RunUntil(const std::function<bool()>& condition, double seconds = 10) { return sim->RunUntil(condition, seconds); }

    int players = 0;
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
