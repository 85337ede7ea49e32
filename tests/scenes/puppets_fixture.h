// A few clients in one Puppets room on the in-process relay, each with its own "PuppetsScene",
// and the hands to play them: the movement stick and the window's jump button.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/round_state.h"
#include "game/modes/puppets/judge_state.h"
#include "game/modes/puppets/puppets_mode_manager.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

class PuppetsRoom : public ::testing::Test {
public:
    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(sim->Client(i));
        return fn();
    }

    /// `clients` clients join one Puppets room and load its scene; every client's frames are
    /// `frameTime` long.
    void Start(int clients, double frameTime = 0.05);
    void TearDown() override;

    int Clients() const { return sim->ClientCount(); }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    bool RunUntil(const std::function<bool()>& condition, double seconds) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }

    Game::PuppetsModeManager* Manager(int i);
    Game::PuppetsModeWindow* Window(int i);
    /// The local player's character of client i.
    Game::Character* Local(int i);
    /// Client `viewer`'s copy of client `owner`'s character.
    Game::Character* CopyOf(int viewer, int owner);
    Game::RoundState StateOf(int i);
    Game::JudgeState PhaseOf(int i) { return Manager(i)->judgeState; }

    /// Runs until every client sees the round in `state`.
    bool RunUntilState(Game::RoundState state, double seconds = 40);
    /// Runs until client i's doll is in `phase`.
    bool RunUntilPhase(int i, Game::JudgeState phase, double seconds = 20);

    /// Pushes client i's movement stick forward by `vertical` (0 lets go).
    void Stick(int i, float vertical);
    /// Taps client i's jump button.
    void Jump(int i);
    /// Puts client i's character at `position`, as if it had walked there.
    void Place(int i, vorrel::Vector3 position);

private:
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
