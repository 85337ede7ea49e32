// Scenario tests of the character: a few clients on the in-process relay, each in a small mode
// scene (a floor, the "Hud" canvas, a game manager playing a chosen mode), each with its own
// character made from "Prefabs/Character".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "game/character/character.h"
#include "game/core/game_mode.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

using Kavo::Game::Character;

class CharacterScenario : public ::testing::Test {
protected:
    /// Starts `clients` clients in one room, each in a scene of `mode`.
    void StartRoom(int clients, Kavo::Game::GameMode mode = Kavo::Game::GameMode::Parkour);
    /// Client `client` instantiates its character at `position` wearing skin `skin`, and the
    /// test waits until every client knows it.
    Character* SpawnCharacter(int client, vorrel::Vector3 position = {}, int skin = 1);
    void SpawnAll(int skin = 1);

    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    /// The actor number of client `i`'s player.
    int Actor(int i);
    /// Client `viewer`'s copy of the character owned by client `owner`, or null.
    Character* CopyOf(int viewer, int owner);
    /// Runs `fn` with client `i` current.
    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(Client(i));
        return fn();
    }
    /// Client `sender` sends a remote call to all clients on its copy of `owner`'s character.
    template <class... A>
    void SendOn(int sender, int owner, const char* method, A&&... args) {
        On(sender, [&] { CopyOf(sender, owner)->netViewProcessor->RPC(method, vorrel::net::RpcTarget::All, args...); });
    }
    void RunFor(double seconds) { sim->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, double seconds = 5) {
        return sim->RunUntil(condition, seconds);
    }
    /// Active death effects of a character.
    static int ShownDeathEffects(const Character& c);

    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
