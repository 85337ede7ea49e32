/*
 * Sets up a simulated room of several clients playing Puppets and gives tests the means to steer
 * and inspect each one. Start has to come first, since it creates the simulation the other methods
 * work on, and TearDown removes the clients again. Work on a client runs inside On, so that
 * statics such as a manager's Instance are that client's own. The waiting methods advance the
 * simulation and return false when time runs out.
 */
#include "puppets_fixture.h"

#include "room_gathering.h"
#include "scene_clients.h"


#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/ui/hud/mode_window_layout.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes::testing {

using Game::Character;
using Game::RoundState;

void PuppetsRoom::Start(int clients, double frameTime) {
    // Both scenes are registered before any client exists, so the level load below can find its
    // scene by name.
    RegisterMainScene();
    RegisterPuppetsScene();
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.appVersion = GameUtil::GameVersion;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    vorrel::net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoom();
    // The mode travels as room property "a", which is also listed for the lobby.
    options.customRoomProperties = {{"a", static_cast<int>(Game::GameMode::Puppets)}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, GameUtil::GameVersion, options));
    for (int i = 0; i < clients; ++i) On(i, [&] { Net(i).LoadLevel(kPuppetsScene); });
    ASSERT_TRUE(RunUntil(
        [&] {
            // Having its own character is not enough: with three clients, each must also hold all
            // three characters, or a later CopyOf could find nothing.
            for (int i = 0; i < clients; ++i)
                if (!Local(i) || On(i, [] { return Character::Characters->size(); }) != static_cast<size_t>(clients))
                    return false;
            return true;
        },
        10));
}

void PuppetsRoom::TearDown() { RemoveClients(sim); }

Game::PuppetsModeManager* PuppetsRoom::Manager(int i) {
    return On(i, [] { return *Game::PuppetsModeManager::Instance; });
}

Game::PuppetsModeWindow* PuppetsRoom::Window(int i) {
    return On(i, [] { return *Game::PuppetsModeWindow::mInstance; });
}

Character* PuppetsRoom::Local(int i) { return LocalCharacterOf(*sim, i); }

Character* PuppetsRoom::CopyOf(int viewer, int owner) { return CopyOfPlayer(*sim, viewer, owner); }

RoundState PuppetsRoom::StateOf(int i) {
    return On(i, [] { return Game::PuppetsMode::ModeState(); });
}

bool PuppetsRoom::RunUntilState(RoundState state, double seconds) {
    return RunUntil(
        [&] {
            // All clients must be in the state at the same step; having passed through it earlier
            // does not count.
            for (int i = 0; i < Clients(); ++i)
                if (StateOf(i) != state) return false;
            return true;
        },
        seconds);
}

bool PuppetsRoom::RunUntilPhase(int i, Game::JudgeState phase, double seconds) {
    return RunUntil([&] { return PhaseOf(i) == phase; }, seconds);
}

void PuppetsRoom::Stick(int i, float vertical) {
    On(i, [vertical] { vorrel::Input::Current().SetAxis("Vertical", vertical); });
}

void PuppetsRoom::Jump(int i) {
    On(i, [] {
        vorrel::GameObject* button = vorrel::FindByName(Game::kJumpButtonName);
        // A failed assertion leaves only this lambda, which is enough to keep the null button from
        // being used.
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Get<vorrel::Button>()->Click());
    });
}

void PuppetsRoom::Place(int i, vorrel::Vector3 position) {
    Character* character = Local(i);
    // Moves the character on its owner's client; the other clients' copies follow over the
    // network.
    On(i, [&] { character->transform().SetPosition(position); });
}

}  // namespace Kavo::Scenes::testing
