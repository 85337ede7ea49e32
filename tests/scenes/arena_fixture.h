// A few clients in one room of an arena mode (run chase, catch hat, lightning bolt) on the
// in-process relay, each in the mode's own scene, with the hands to play them: the stick, the
// window's buttons, and a hand that puts a character where a test wants it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/game_mode.h"
#include "game/core/round_state.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

class ArenaRoom : public ::testing::Test {
public:
    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(sim->Client(i));
        return fn();
    }

    /// `clients` clients join one room of `mode` and load its scene.
    void Start(Game::GameMode mode, int clients, double frameTime = 0.05);
    void TearDown() override;

    int Clients() const { return sim->ClientCount(); }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    bool RunUntil(const std::function<bool()>& condition, double seconds) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }

    /// The local player's character of client i.
    Game::Character* Local(int i);
    /// Client `viewer`'s copy of client `owner`'s character.
    Game::Character* CopyOf(int viewer, int owner);
    int Actor(int i) { return Net(i).LocalPlayer().ActorNumber(); }
    Game::RoundState StateOf(int i);
    /// Whether client `viewer` shows mode marker `id` on client `owner`'s character.
    bool Marker(int viewer, int owner, int id);
    bool Dead(int viewer, int owner);
    /// Runs until every client still in the room sees the round in `state`.
    bool RunUntilState(Game::RoundState state, double seconds = 40);
    /// Clients of the room that are still in it.
    bool InRoom(int i) { return Net(i).InRoom(); }

    /// Puts client i's character at `position`, facing `yawDegrees` (0 faces +z).
    void Place(int i, vorrel::Vector3 position, float yawDegrees = 0);
    /// Taps the button `name` of client i's window; false when it could not be pressed.
    bool Tap(int i, const std::string& name);
    /// Client i leaves the room.
    void Leave(int i);

private:
    std::unique_ptr<vorrel::net::Simulation> sim;
    Game::GameMode mode = Game::GameMode::None;
};

}  // namespace Kavo::Scenes::testing
