/*
 * Puts several simulated clients into one room of a mode, then drives them and reads what each of
 * them sees. Start has to come first: it creates the simulation that everything else works on,
 * gathers the clients, loads the mode's scene and waits for the characters. Each client's state is
 * read with that client current, through On. The waiting methods step all clients together until
 * such readings agree, and clients that have left the room are passed over.
 */
#include "mode_room_fixture.h"

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/mode_round_settings.h"
#include "game/network/lobby_manager.h"
#include "game/ui/hud/mode_window_layout.h"
#include "room_gathering.h"
#include "scene_clients.h"
#include "scenes/scene_catalog.h"

namespace Kavo::Scenes::testing {

using Game::Character;
using Game::RoundState;

void ModeRoom::Start(Game::GameMode mode, int clients, double frameTime, float latencyMs,
                     const vorrel::net::Properties& roomValues) {
    RegisterScenes();
    const Game::ModeRoundSettings* row = Game::FindModeRoundSettings(mode);
    ASSERT_NE(row, nullptr);
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.link.latencyMs = latencyMs;
    settings.appVersion = row->version;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    // The lobby code runs as client 0, so the simulation must exist by now.
    vorrel::net::RoomOptions options = On(0, [mode] { return NetworkLobby::LobbyManager::CreateRoomOptions(mode); });
    // Applied after the lobby's own values, so a test's value replaces the lobby's under the same
    // key.
    for (const auto& [key, value] : roomValues) options.customRoomProperties[key] = value;
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, row->version, options));
    for (int i = 0; i < clients; ++i) On(i, [&] { Net(i).LoadLevel(row->sceneName); });
    // Waits for the copies as well as the local characters: with 3 clients, each must know 3
    // characters. After that Local and CopyOf have something to find.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < clients; ++i)
                if (!Local(i) || On(i, [] { return Character::Characters->size(); }) != static_cast<size_t>(clients))
                    return false;
            return true;
        },
        10));
}

void ModeRoom::TearDown() { RemoveClients(sim); }

// A client outside a room is not asked, so one that has left cannot be taken for the master. The
// result is -1 when no client in a room is master.
int ModeRoom::Master() {
    for (int i = 0; i < Clients(); ++i)
        if (Net(i).InRoom() && Net(i).IsMasterClient()) return i;
    return -1;
}

Character* ModeRoom::Local(int i) { return LocalCharacterOf(*sim, i); }

Character* ModeRoom::CopyOf(int viewer, int owner) { return CopyOfPlayer(*sim, viewer, owner); }

// A viewer without a copy of the character makes this false, and AliveEverywhere too, so the two
// are not opposites: both are false while some viewers see it dead and others alive. Clients
// before firstViewer are not asked.
bool ModeRoom::DeadEverywhere(int owner, int firstViewer) {
    for (int viewer = firstViewer; viewer < Clients(); ++viewer) {
        if (!Net(viewer).InRoom()) continue;
        const Character* copy = CopyOf(viewer, owner);
        if (!copy || copy->characterState() != Game::CharacterState::Dead) return false;
    }
    return true;
}

bool ModeRoom::AliveEverywhere(int owner, int firstViewer) {
    for (int viewer = firstViewer; viewer < Clients(); ++viewer) {
        if (!Net(viewer).InRoom()) continue;
        const Character* copy = CopyOf(viewer, owner);
        if (!copy || copy->characterState() == Game::CharacterState::Dead) return false;
    }
    return true;
}

bool ModeRoom::PassedEverywhere(int owner) {
    for (int viewer = 0; viewer < Clients(); ++viewer) {
        if (!Net(viewer).InRoom()) continue;
        const Character* copy = CopyOf(viewer, owner);
        if (!copy || !copy->isPass) return false;
    }
    return true;
}

// Searches the client's world for the common base type, so it works without naming the mode's own
// window class.
Game::ModeWindow* ModeRoom::Window(int i) {
    return On(i, [&] { return Client(i).world.FindOfType<Game::ModeWindow>(true); });
}

// The other picture must be hidden as well: a panel with both win and fail visible is no result.
// Without a window the answer is false.
bool ModeRoom::ShowsResult(int i, bool win) {
    const Game::ModeWindow* window = Window(i);
    const auto shown = [](const vorrel::Weak<vorrel::GameObject>& node) { return node && node->ActiveInHierarchy(); };
    return window && shown(window->resultNode) && shown(win ? window->winNode : window->failNode) &&
           !shown(win ? window->failNode : window->winNode);
}

// A client with no active round, such as one whose scene has none, reports None instead of
// failing.
RoundState ModeRoom::StateOf(int i) {
    return On(i, [] {
        const Game::RoundLifecycle* round = Game::RoundLifecycle::Active;
        return round ? round->CurState() : RoundState::None;
    });
}

// If nobody from `first` on is in the room, nothing is left to disagree and this succeeds at once.
bool ModeRoom::RunUntilState(RoundState state, double seconds, int first) {
    return RunUntil(
        [&] {
            for (int i = first; i < Clients(); ++i)
                if (Net(i).InRoom() && StateOf(i) != state) return false;
            return true;
        },
        seconds);
}

void ModeRoom::StartCountdown() {
    const int master = Master();
    ASSERT_GE(master, 0);
    ASSERT_TRUE(RunUntilState(RoundState::WaitForPersons, 5));
    // Enough players start the countdown themselves, after the wait for more.
    if (Clients() >= On(master, [] { return Game::RoundLifecycle::Active->Settings().StartCount(); })) {
        ASSERT_TRUE(RunUntilState(RoundState::EnterArenaCountdown, GameUtil::WaitForMorePlayersTime + 1));
        return;
    }
    // Too few players would wait on, so the master starts the countdown directly. This path
    // returns without waiting for the other clients to see the new state.
    On(master, [] { Game::RoundLifecycle::Active->DoEnterArenaCountdown(); });
}

void ModeRoom::Stick(int i, float horizontal, float vertical) {
    On(i, [=] {
        vorrel::Input::Current().SetAxis("Horizontal", horizontal);
        vorrel::Input::Current().SetAxis("Vertical", vertical);
    });
}

void ModeRoom::Jump(int i) {
    On(i, [] {
        // The button is looked up by name in client i's scene and must accept the click, so a
        // disabled jump fails the test here.
        vorrel::GameObject* button = vorrel::FindByName(Game::kJumpButtonName);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Get<vorrel::Button>()->Click());
    });
}

// Moves the character on its owner's client alone. Run some frames before reading the copies on
// other clients.
void ModeRoom::Place(int i, vorrel::Vector3 position) {
    Character* character = Local(i);
    On(i, [&] { character->transform().SetPosition(position); });
}

// No time passes in here, so the caller has to run the simulation before the others can notice.
void ModeRoom::Leave(int i) {
    On(i, [&] { EXPECT_TRUE(Net(i).LeaveRoom()); });
}

}  // namespace Kavo::Scenes::testing
