// A few clients in one room of a mode on the in-process relay, each with the mode's own scene,
// and the hands to play them: the movement stick and the window's jump button. The room is made
// as the lobby makes one for the mode, from its row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "game/character/character.h"
#include "game/core/game_mode.h"
#include "game/core/round_lifecycle.h"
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

    /// `clients` clients join one room of `mode`, created as the lobby creates one and holding
    /// `roomValues` too, and load its scene; frames are `frameTime` long and every link delays
    /// messages by `latencyMs`.
    void Start(Game::GameMode mode, int clients, double frameTime = 0.05, float latencyMs = 0,
               const vorrel::net::Properties& roomValues = {});
    void TearDown() override;

    int Clients() const { return sim->ClientCount(); }
    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    bool RunUntil(const std::function<bool()>& condition, double seconds) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }
    /// Steps every client by one frame.
    void Step() { sim->Step(); }

    /// Client i's scene manager as its mode's manager type.
    template <class M>
    M* Manager(int i) {
        return On(i, [] { return dynamic_cast<M*>(*Game::RoundLifecycle::Active); });
    }
    template <class W>
    W* Window(int i) {
        return On(i, [] { return *W::mInstance; });
    }
    /// Client i's HUD window, whatever its mode.
    Game::ModeWindow* Window(int i);
    /// Whether client i's window shows its result panel with the win picture (`win`) or the fail one.
    bool ShowsResult(int i, bool win);
    int Actor(int i) { return Net(i).LocalPlayer().ActorNumber(); }
    /// The client that is master now, or -1.
    int Master();
    /// The local player's character of client i.
    Game::Character* Local(int i);
    /// Client `viewer`'s copy of client `owner`'s character.
    Game::Character* CopyOf(int viewer, int owner);
    /// Whether every client from `firstViewer` on sees client `owner`'s character dead (alive).
    bool DeadEverywhere(int owner, int firstViewer = 0);
    bool AliveEverywhere(int owner, int firstViewer = 0);
    /// Whether every client still in the room sees client `owner`'s character passed.
    bool PassedEverywhere(int owner);
    Game::RoundState StateOf(int i);
    /// Runs until every client from `first` on that is still in the room sees the round in `state`.
    bool RunUntilState(Game::RoundState state, double seconds = 40, int first = 0);
    /// The enter-arena countdown starts: at once, however few players there are, or after the
    /// wait for more when the room holds the mode's start count.
    void StartCountdown();

    /// Pushes client i's movement stick (0, 0 lets go).
    void Stick(int i, float horizontal, float vertical);
    /// Taps client i's jump button.
    void Jump(int i);
    /// Puts client i's character at `position`, as if it had walked there.
    void Place(int i, vorrel::Vector3 position);
    /// Client i leaves the room, as a player who quits.
    void Leave(int i);

private:
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
