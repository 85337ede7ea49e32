/*
 * Builds an open floor with a closed waiting room and killers in their lairs, brings several
 * simulated clients into one round on it, and poses killers and players for the tests. Start has
 * to run first, because it creates the simulation that the helpers reach through On, which makes
 * one client's context current for the length of a call. A killer is posed on the master's copy,
 * while a player is moved on its own client. The other clients learn of both over the simulated
 * network, so a test lets some time run before it reads their copies.
 */
#include "hide_and_seek_fixture.h"

#include "room_gathering.h"
#include "scene_clients.h"

#include <cmath>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/movement/camera_controller.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/shared/level_pieces.h"

namespace Kavo::Scenes::testing {

using Game::Character;
using vorrel::Vector3;

namespace {

constexpr const char* kKillerTestScene = "KillerTestScene";
constexpr float kFloorHalfSize = 50;
constexpr Vector3 kWaitingRoomCentre{0, 1, -35};
constexpr float kWaitingRoomHalfSize = 11;

/// An open floor with a closed waiting room on it, and the killers in their lairs.
void BuildKillerTestScene(vorrel::ClientContext& client) {
    Game::HideAndSeekModeManager* manager = AddHideAndSeekManager(client);
    manager->waitingRoomCenter = kWaitingRoomCentre;
    vorrel::GameObject* floor = vorrel::CreateObject("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and positions given with y =
    // 0 are on the floor.
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->Add<vorrel::BoxCollider>()->SetSize({2 * kFloorHalfSize, 1, 2 * kFloorHalfSize});
    floor->Add<vorrel::NavMeshWalkable>();
    const Vector3 room{kWaitingRoomCentre.x, 0, kWaitingRoomCentre.z};
    // The room covers z from -46 to -24; the fourth argument is that nearer edge, -35 + 11 = -24.
    BuildWaitingRoom(nullptr, room, kWaitingRoomHalfSize, room.z + kWaitingRoomHalfSize, 2);
    for (int k = 0; k < HideAndSeekLevel::KillerCount; ++k) {
        AddKillerLair(nullptr, k);
        AddKiller(nullptr, k);
    }
}

}  // namespace

void KillerRoom::Start(int clients, const char* scene) {
    static std::once_flag once;
    // Tests call Start again and again in one process, but the scene registry is shared by them,
    // so the scenes are registered a single time.
    std::call_once(once, [] {
        RegisterMainScene();
        RegisterHideAndSeekScene();
        vorrel::SceneRegistry::Register(kKillerTestScene, BuildKillerTestScene);
    });
    vorrel::net::SimulationSettings settings;
    settings.clients = clients;
    settings.frameTime = 1.0 / 30;
    settings.appVersion = GameUtil::TindelHuntVersion;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    vorrel::net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoom();
    options.customRoomProperties = {{"a", static_cast<int>(Game::GameMode::HideAndSeek)}};
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, clients, GameUtil::TindelHuntVersion, options));
    for (int i = 0; i < clients; ++i) On(i, [&] { Net(i).LoadLevel(scene ? scene : kKillerTestScene); });
    // The round has to read as running on all clients in the same check, within 40 simulated
    // seconds. A client that is still loading holds the others back.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < clients; ++i)
                if (On(i, [] { return Game::HideAndSeekMode::ModeState(); }) != Game::RoundState::RoundRunning)
                    return false;
            return true;
        },
        40));
    ASSERT_EQ(KillerOf(Master)->Task, Game::KillerTask::Portal) << "the master lets the killer out";
}

void KillerRoom::TearDown() { RemoveClients(sim); }

Game::HideAndSeekModeManager* KillerRoom::Manager(int i) {
    return On(i, [] { return *Game::HideAndSeekModeManager::Instance; });
}

Game::Killer* KillerRoom::KillerOf(int i, int k) {
    Game::HideAndSeekModeManager* manager = Manager(i);
    // The view id is the same for a killer on each client, so k names the same killer whatever the
    // order of the list. Null comes back when no id matches.
    for (Game::Killer* killer : manager->Killers)
        if (killer->view->ViewId() == HideAndSeekLevel::FirstKillerViewId + k) return killer;
    return nullptr;
}

Character* KillerRoom::Local(int i) { return LocalCharacterOf(*sim, i); }

Character* KillerRoom::CopyOf(int viewer, int owner) { return CopyOfPlayer(*sim, viewer, owner); }

bool KillerRoom::Dead(int owner) { return Local(owner)->characterState() == Game::CharacterState::Dead; }

void KillerRoom::PutKiller(Vector3 at, float yaw, Game::KillerTask task, int k) {
    Game::Killer* killer = KillerOf(Master, k);
    On(Master, [&] {
        // The task changes first, so the place and the rotation set after it have the last word.
        // Warp moves the agent itself and not just its transform.
        killer->ChangeTask(task);
        killer->agent->Warp(at);
        killer->transform().SetRotation(vorrel::Quaternion::Euler(0, yaw, 0));
    });
}

void KillerRoom::PutPlayer(int i, Vector3 at, float yaw) {
    Character* character = Local(i);
    On(i, [&] { character->transform().SetPosition(at); });
    Turn(i, yaw);
}

void KillerRoom::Turn(int i, float yaw) {
    Character* character = Local(i);
    On(i, [&] {
        // Camera and model are turned together, so that where the player looks and where its body
        // faces agree.
        character->CameraRoot->Get<vorrel::CameraController>()->SetRotationAngles(0, yaw);
        character->ModelRoot->SetRotation(vorrel::Quaternion::Euler(0, yaw, 0));
    });
}

void KillerRoom::Stick(int i, float vertical) {
    On(i, [vertical] { vorrel::Input::Current().SetAxis("Vertical", vertical); });
}

void KillerRoom::AddWall(Vector3 footCentre, Vector3 size) {
    for (int i = 0; i < Clients(); ++i)
        On(i, [&] {
            vorrel::GameObject* wall = vorrel::CreateObject("TestWall");
            // Only x and z of the foot point count. A wall 4 high is centred at y = 2 and reaches
            // from 0 to 4.
            wall->transform.SetPosition({footCentre.x, size.y / 2, footCentre.z});
            wall->Add<vorrel::BoxCollider>()->SetSize(size);
        });
}

float KillerRoom::YawTo(Vector3 from, Vector3 to) {
    // x comes first because yaw 0 is +z and grows towards +x: from the origin to (5, 0, 0) this is
    // atan2(5, 0), a quarter turn, or 90 degrees.
    return std::atan2(to.x - from.x, to.z - from.z) / vorrel::kDegToRad;
}

}  // namespace Kavo::Scenes::testing
