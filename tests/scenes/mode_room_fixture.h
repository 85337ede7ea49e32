// A few clients in one room of a mode on the in-process relay, each in the mode's own scene, with
// what a scenario test of the mode needs to reach: each client's characters, round state and
// actor number, and a round started without waiting for the mode's start count.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/game_mode.h"
#include "game/core/round_state.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

class ModeRoom : public ::testing::Test {
public:
    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(sim->Client(i));
        return fn();
    }

    /// `clients` clients join one room of `mode`, created as the lobby would create it, and load
    /// the mode's scene; every client's frames are `frameTime` long.
    void Start(Game::GameMode mode, int clients, double frameTime = 0.05);
    void TearDown() override;

    int Clients() const { return sim->ClientCount(); }
    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    bool RunUntil(const std::function<bool()>& condition, double seconds) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }

    int Actor(int i) { return Net(i).LocalPlayer().ActorNumber(); }
    /// The client that is master now, or -1.
    int Master();
    /// The local player's character of client i.
    Game::Character* Local(int i);
    /// Client `viewer`'s copy of client `owner`'s character.
    Game::Character* CopyOf(int viewer, int owner);
    Game::RoundState StateOf(int i);
    /// Runs until every client still in the room sees the round in `state`.
    bool RunUntilState(Game::RoundState state, double seconds = 40);
    /// The enter-arena countdown starts: at once, however few players there are, or after the
    /// wait for more when the room holds the mode's start count.
    void StartCountdown();

private:
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
