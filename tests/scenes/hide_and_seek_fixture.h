// A few clients in one hide-and-seek room on the in-process relay, on an open test level: a floor
// with no key points and the level's two killers in their lairs (or on the game's own level). The
// round runs as it does in the game; the test then takes the killers and the players where it
// wants them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/context.h"
#include "engine/math/vector.h"
#include "game/character/character.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/killer.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

class KillerRoom : public ::testing::Test {
public:
    /// The client that is master and decides for the killers.
    static constexpr int Master = 0;

    template <class F>
    decltype(auto) On(int i, F&& fn) {
        vorrel::ContextScope scope(sim->Client(i));
        return fn();
    }

    /// `clients` clients join one room, load the open test level (or `scene`) and play until the
    /// round runs.
    void Start(int clients = 3, const char* scene = nullptr);
    void TearDown() override;

    int Clients() const { return sim->ClientCount(); }
    vorrel::ClientContext& Client(int i) { return sim->Client(i); }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    bool RunUntil(const std::function<bool()>& condition, double seconds) { return sim->RunUntil(condition, seconds); }
    void RunFor(double seconds) { sim->RunFor(seconds); }

    Game::HideAndSeekModeManager* Manager(int i);
    /// Client i's copy of killer k.
    Game::Killer* KillerOf(int i, int k = 0);
    /// Client i's own character, and client `viewer`'s copy of client `owner`'s.
    Game::Character* Local(int i);
    Game::Character* CopyOf(int viewer, int owner);
    /// Whether client `owner`'s character is dead on its own client.
    bool Dead(int owner);

    /// The master puts killer k at `at` facing `yaw` degrees (0 is +z) with task `task`.
    void PutKiller(vorrel::Vector3 at, float yaw, Game::KillerTask task, int k = 0);
    /// Client i's player stands at `at`, looking `yaw` degrees round from +z.
    void PutPlayer(int i, vorrel::Vector3 at, float yaw);
    /// Client i's player turns to look `yaw` degrees round from +z.
    void Turn(int i, float yaw);
    /// Client i pushes its movement stick forward by `vertical` (0 lets go).
    void Stick(int i, float vertical);
    /// A wall standing on the floor, on every client.
    void AddWall(vorrel::Vector3 footCentre, vorrel::Vector3 size);

    /// The yaw that looks from `from` to `to`.
    static float YawTo(vorrel::Vector3 from, vorrel::Vector3 to);

private:
    std::unique_ptr<vorrel::net::Simulation> sim;
};

}  // namespace Kavo::Scenes::testing
