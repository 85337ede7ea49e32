/*
 * Builds a simulation of several clients in one room and lets a test read or drive each of them.
 * Start comes first, because the other helpers rely on the sim and mode it stores. Work on a
 * client's objects goes through On, which makes that client's context current for the call.
 */
#include "arena_fixture.h"

#include "room_gathering.h"

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/mode_round_settings.h"
#include "game/core/net_property_extensions.h"
#include "game/modes/shared/characters_in_play.h"
#include "scenes/scene_catalog.h"

namespace Kavo::Scenes::testing {

using Game::Character;
using Game::RoundState;

void ArenaRoom::Start(Game::GameMode playing, int clients, double frameTime) {
    mode = playing;
    RegisterScenes();
    const Game::ModeRoundSettings* row = Game::FindModeRoundSettings(mode);
    // A failed assertion returns from Start alone, leaving sim null.
    ASSERT_NE(row, nullptr);
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.appVersion = GameUtil::GameVersion;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    vorrel::net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoom();
    options.customRoomProperties = {{"a", static_cast<int>(mode)}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, GameUtil::GameVersion, options));
    for (int i = 0; i < clients; ++i) On(i, [&] { Net(i).LoadLevel(row->sceneName); });
    ASSERT_TRUE(RunUntil(
        [&] {
            // Each client needs its own character plus one per player: with 3 clients, a client
            // whose Characters holds 2 keeps everyone waiting.
            for (int i = 0; i < clients; ++i)
                if (!Local(i) || On(i, [] { return Character::Characters->size(); }) != static_cast<size_t>(clients))
                    return false;
            return true;
        },
        10));
}

void ArenaRoom::TearDown() {
    if (!sim) return;
    std::vector<std::string> folders;
    // Paths are collected while the clients still exist, and the folders are removed only after
    // sim is destroyed. The error code keeps a failed removal from throwing.
    for (int i = 0; i < Clients(); ++i) folders.push_back(Client(i).Service<vorrel::Device>().DataPath());
    sim.reset();
    std::error_code error;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, error);
}

Character* ArenaRoom::Local(int i) {
    return On(i, []() -> Character* {
        return Game::GameManager::Instance ? Game::GameManager::Instance->localCharacter : nullptr;
    });
}

Character* ArenaRoom::CopyOf(int viewer, int owner) {
    // Characters are looked up by actor number, not client index, so owner is translated before
    // entering the viewer's context.
    const int actor = Actor(owner);
    return On(viewer, [actor] { return Game::FindCharacter(actor); });
}

RoundState ArenaRoom::StateOf(int i) {
    const char* key = Game::FindModeRoundSettings(mode)->stateKey;
    return On(i, [&] {
        return Client::Net::Extension::NetPropertyExtensions::GetRoomProperty<RoundState>(Net(i).CurrentRoom(), key);
    });
}

bool ArenaRoom::Marker(int viewer, int owner, int id) {
    Character* copy = CopyOf(viewer, owner);
    // A copy that hasn't appeared yet also gives false, so false alone doesn't prove the marker is
    // off.
    return copy && Game::ShowsMarker(*copy, id);
}

bool ArenaRoom::Dead(int viewer, int owner) {
    Character* copy = CopyOf(viewer, owner);
    return copy && copy->characterState() == Game::CharacterState::Dead;
}

bool ArenaRoom::RunUntilState(RoundState state, double seconds) {
    return RunUntil(
        [&] {
            // Clients that have left are skipped, so the wait succeeds at once if nobody remains
            // in the room.
            for (int i = 0; i < Clients(); ++i)
                if (InRoom(i) && StateOf(i) != state) return false;
            return true;
        },
        seconds);
}

void ArenaRoom::Place(int i, vorrel::Vector3 position, float yawDegrees) {
    Character* character = Local(i);
    On(i, [&] {
        // Position goes on the character but yaw on its ModelRoot, so without a model the yaw is
        // ignored. Local(i) must already exist, as it does once Start has succeeded.
        character->transform().SetPosition(position);
        if (character->ModelRoot) character->ModelRoot->SetRotation(vorrel::Quaternion::Euler(0, yawDegrees, 0));
    });
}

bool ArenaRoom::Tap(int i, const std::string& name) {
    return On(i, [&] {
        vorrel::GameObject* button = vorrel::FindByName(name);
        // A missing object, one without a Button and a refused click all end in false.
        return button && button->Get<vorrel::Button>() && button->Get<vorrel::Button>()->Click();
    });
}

void ArenaRoom::Leave(int i) {
    On(i, [&] { Net(i).LeaveRoom(); });
}

}  // namespace Kavo::Scenes::testing
