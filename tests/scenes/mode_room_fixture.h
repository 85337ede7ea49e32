// A few clients in one room of a mode on the in-process relay, each with its own copy of the mode's
// scene, and the hands to play them: the movement stick and the window's jump button.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/game_mode.h"
#include "game/core/round_state.h"
#include "game/ui/hud/mode_window.h"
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

    /// `clients` clients join one room of `mode`, holding `roomValues` besides the mode's number,
    /// and load its scene; every client's frames are `frameTime` long.
    void Start(Game::GameMode mode, int clients, const vorrel::net::Properties& roomValues = {}, double frameTime = 0.05);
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
    Game::RoundState StateOf(int i);
    /// Client i's HUD window.
    Game::ModeWindow* Window(int i);
    /// Whether client i's window shows its result panel with the win picture (`win`) or the fail one.
    bool ShowsResult(int i, bool win);
    /// Runs until every client still in the room sees the round in `state`.
    bool RunUntilState(Game::RoundState state, double seconds = 40);
    /// Whether every client still in the room sees client `owner`'s character dead, or passed.
    bool DeadEverywhere(int owner);
    bool PassedEverywhere(int owner);

    /// Pushes client i's movement stick (0, 0 lets go).
    void Stick(int i, float horizontal, float vertical);
    /// Taps client i's jump button.
    void Jump(int i);
    /// Puts client i's character at `position`, as if it had walked there.
    void Place(int i, vorrel::Vector3 position);

private:
    bool InRoom(int i) { return Net(i).InRoom(); }
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
