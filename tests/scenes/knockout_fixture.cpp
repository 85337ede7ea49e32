/*
 * Brings a number of clients from the home screen into one tournament room with a chosen list of
 * modes. One extra client, the opener, creates that room with its properties; the others then join
 * by pressing the home screen's own buttons, and the opener leaves. Start has to come before
 * EnterTournament, because it makes the clients and loads the screen whose buttons are pressed.
 */
#include "knockout_fixture.h"

#include <filesystem>

#include "engine/core/context.h"
#include "engine/device/device.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/ui/home/ui_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "scenes/main/main_scene.h"

namespace Kavo::Scenes::testing {

using Client::Net::Extension::RoomPropertyType;
using Kavo::Game::KnockoutModeManager;
using Kavo::Game::UIController;

void TournamentScenario::Start(int count) {
    RegisterMainScene();
    players = count;
    vorrel::net::SimulationSettings settings;
    // The extra client is the opener. Its index is count, just past the players, and it loads no
    // scene.
    settings.clients = count + 1;
    settings.frameTime = kFrameTime;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    for (int i = 0; i < count; ++i)
        On(i, [] {
            // Consent was given on an earlier start.
            Kavo::Game::MGUserDataController::SetAcceptGDPRStatus(true);
            vorrel::ClientContext::Current()->scenes.Load(kMainScene);
        });
    // Gives the home screen its first frames, as EnterTournament expects its controller to exist.
    sim->RunFor(2 * kFrameTime);
}

void TournamentScenario::TearDown() {
    if (!sim) return;  // the test skipped itself before starting a match
    std::vector<std::string> folders;
    // The paths are collected while the clients still exist. The folders go after the simulation,
    // so no client is left that could write to them.
    for (int i = 0; i < sim->ClientCount(); ++i) folders.push_back(sim->Client(i).Service<vorrel::Device>().DataPath());
    sim.reset();
    std::error_code error;
    for (const std::string& folder : folders) std::filesystem::remove_all(folder, error);
}

KnockoutModeManager* TournamentScenario::Manager(int i) {
    KnockoutModeManager* manager = nullptr;
    On(i, [&] { manager = KnockoutModeManager::Instance; });
    return manager;
}

void TournamentScenario::EnterTournament(const std::string& modes) {
    const int opener = players;
    Sim().On(opener, [](vorrel::net::NetClient& net) { net.Connect(GameUtil::GameVersion); });
    // A room can be created only once the connection to the master server stands.
    ASSERT_TRUE(RunUntil([&] { return Net(opener).State() == vorrel::net::ClientState::ConnectedToMaster; }));
    vorrel::net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoomKnockout;
    // The list of modes is fixed here by the test, so the tournament's games are known beforehand.
    options.customRoomProperties = {{RoomPropertyType::GameMode, 21},
                                    {RoomPropertyType::VorrelGameState, 1},
                                    {RoomPropertyType::KnockoutModesInRoom, modes}};
    options.customRoomPropertiesForLobby = {RoomPropertyType::GameMode};
    Sim().On(opener, [&](vorrel::net::NetClient& net) { net.CreateRoom("", options); });
    ASSERT_TRUE(RunUntil([&] { return Net(opener).InRoom(); }));
    for (int i = 0; i < players; ++i)
        On(i, [] {
            ASSERT_TRUE(UIController::mInstance);
            UIController::mInstance->mode_1_btn->Click();
            UIController::mInstance->playBtn->Click();
        });
    // The opener is still in the room and counts as one. It stays until all players are in, so the
    // room is never empty while they look for it.
    ASSERT_TRUE(RunUntil([&] { return Net(opener).CurrentRoom()->PlayerCount() == players + 1; }));
    Sim().On(opener, [](vorrel::net::NetClient& net) { net.Disconnect(); });
}

}  // namespace Kavo::Scenes::testing
