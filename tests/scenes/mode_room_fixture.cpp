#include "mode_room_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/device.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/mode_round_settings.h"
#include "game/core/property_keys.h"
#include "game/core/round_lifecycle.h"
#include "room_gathering.h"
#include "scenes/scene_catalog.h"

namespace Kavo::Scenes::testing {

using Game::Character;
using Game::RoundState;

void ModeRoom::Start(Game::GameMode mode, int clients, double frameTime) {
    RegisterScenes();
    const Game::ModeRoundSettings* row = Game::FindModeRoundSettings(mode);
    ASSERT_NE(row, nullptr);
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.appVersion = row->version;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    vorrel::net::RoomOptions options;
    options.maxPlayers = row->Capacity();
    options.customRoomProperties = {{Client::Net::Extension::RoomPropertyType::GameMode, static_cast<int>(mode)},
                                    {row->stateKeyAtCreation, 1}};
    for (const Game::RoomValue& value : row->valuesAtCreation) options.customRoomProperties[value.key] = value.value;
    options.customRoomPropertiesForLobby = {Client::Net::Extension::RoomPropertyType::GameMode};
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, row->version, options));
    for (int i = 0; i < clients; ++i) On(i, [&] { Net(i).LoadLevel(row->sceneName); });
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < clients; ++i)
                if (!Local(i) || On(i, [] { return Character::Characters->size(); }) != static_cast<size_t>(clients))
                    return false;
            return true;
        },
        10));
}

void ModeRoom::TearDown() {
    if (!sim) return;
    std::vector<std::string> folders;
    for (int i = 0; i < Clients(); ++i) folders.push_back(Client(i).Service<vorrel::Device>().DataPath());
    sim.reset();
    std::error_code error;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, error);
}

int ModeRoom::Master() {
    for (int i = 0; i < Clients(); ++i)
        if (Net(i).InRoom() && Net(i).IsMasterClient()) return i;
    return -1;
}

Character* ModeRoom::Local(int i) {
    return On(i, []() -> Character* {
        return Game::GameManager::Instance ? Game::GameManager::Instance->localCharacter : nullptr;
    });
}

Character* ModeRoom::CopyOf(int viewer, int owner) {
    const int actor = Actor(owner);
    return On(viewer, [actor]() -> Character* {
        for (Character* character : *Character::Characters)
            if (character->ID() == actor) return character;
        return nullptr;
    });
}

RoundState ModeRoom::StateOf(int i) {
    return On(i, [] {
        Game::RoundLifecycle* round = Game::RoundLifecycle::Active;
        return round ? round->CurState() : RoundState::None;
    });
}

bool ModeRoom::RunUntilState(RoundState state, double seconds) {
    return RunUntil(
        [&] {
            for (int i = 0; i < Clients(); ++i)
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
    On(master, [] { Game::RoundLifecycle::Active->DoEnterArenaCountdown(); });
}

}  // namespace Kavo::Scenes::testing
