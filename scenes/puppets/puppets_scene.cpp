#include "scenes/puppets/puppets_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/modes/puppets/finish_line.h"
#include "game/modes/puppets/ghost_doll.h"
#include "game/modes/puppets/puppets_mode_manager.h"
#include "game/network/chat_ui_layout.h"
#include "game/ui/hud/mode_window_layout.h"
#include "game/ui/hud/mode_windows.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::GhostDoll;
using Kavo::Game::PuppetsModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

/// Length of the clips at pitch 1; the call fills the doll's slowest call phase.
constexpr float kGetReadyLength = 1.5f;
constexpr float kShoutLength = 3.6f;
constexpr float kWallHeight = 4;
constexpr float kWallThickness = 0.5f;
/// Half the width of the opening in the waiting room's front wall; each door closes one half.
constexpr float kDoorHalfWidth = 4;

/// A solid box centred at `centre` (under `parent`, in its space).
GameObject* AddBlock(Transform* parent, std::string name, Vector3 centre, Vector3 size) {
    GameObject* block = vorrel::CreateObject(std::move(name), parent);
    block->transform.SetLocalPosition(centre);
    block->Add<vorrel::BoxCollider>()->SetSize(size);
    return block;
}

/// The floor of a stretch at height 0, from `zMin` to `zMax`, `halfWidth` either side.
void AddFloor(Transform* parent, std::string name, float zMin, float zMax, float halfWidth) {
    AddBlock(parent, std::move(name), {0, -0.5f, (zMin + zMax) / 2}, {halfWidth * 2, 1, zMax - zMin});
}

/// A wall along z at x, from `zMin` to `zMax`.
void AddSideWall(Transform* parent, std::string name, float x, float zMin, float zMax) {
    AddBlock(parent, std::move(name), {x, kWallHeight / 2, (zMin + zMax) / 2}, {kWallThickness, kWallHeight, zMax - zMin});
}

/// A wall across the course at z, from `xMin` to `xMax`.
void AddCrossWall(Transform* parent, std::string name, float z, float xMin, float xMax) {
    AddBlock(parent, std::move(name), {(xMin + xMax) / 2, kWallHeight / 2, z}, {xMax - xMin, kWallHeight, kWallThickness});
}

/// A door hinged at `hinge`; its leaf reaches `direction` (+1 or -1) along x when closed.
GameObject* AddDoor(Transform* parent, std::string name, Vector3 hinge, float direction) {
    GameObject* door = vorrel::CreateObject(std::move(name), parent);
    door->transform.SetLocalPosition(hinge);
    AddBlock(&door->transform, "Leaf", {direction * kDoorHalfWidth / 2, kWallHeight / 2, 0},
             {kDoorHalfWidth, kWallHeight, kWallThickness});
    return door;
}

struct WaitingRoom {
    GameObject* leftDoor;
    GameObject* rightDoor;
};

/// The room round the waiting-room centre, open towards the field through its two doors.
WaitingRoom BuildWaitingRoom(Transform* parent, Vector3 centre) {
    GameObject* room = vorrel::CreateObject("WaitingRoom", parent);
    Transform* t = &room->transform;
    const float half = 13;
    const float back = centre.z - half;
    const float front = PuppetsCourse::DoorZ;
    AddFloor(t, "Floor", back, front, half);
    AddSideWall(t, "LeftWall", centre.x - half, back, front);
    AddSideWall(t, "RightWall", centre.x + half, back, front);
    AddCrossWall(t, "BackWall", back, centre.x - half, centre.x + half);
    AddCrossWall(t, "FrontWallLeft", front, centre.x - half, centre.x - kDoorHalfWidth);
    AddCrossWall(t, "FrontWallRight", front, centre.x + kDoorHalfWidth, centre.x + half);
    return {AddDoor(t, "LeftDoor", {centre.x - kDoorHalfWidth, 0, front}, 1),
            AddDoor(t, "RightDoor", {centre.x + kDoorHalfWidth, 0, front}, -1)};
}

/// The field from the doors to the wall behind the finish, with the barrier and the finish line.
GameObject* BuildField(Transform* parent) {
    GameObject* field = vorrel::CreateObject("Field", parent);
    Transform* t = &field->transform;
    const float half = PuppetsCourse::HalfWidth;
    const float end = PuppetsCourse::FinishLineZ + 8;
    AddFloor(t, "Floor", PuppetsCourse::DoorZ, end, half);
    AddSideWall(t, "LeftWall", -half, PuppetsCourse::DoorZ, end);
    AddSideWall(t, "RightWall", half, PuppetsCourse::DoorZ, end);
    AddCrossWall(t, "EndWall", end, -half, half);
    AddCrossWall(t, "EntryWallLeft", PuppetsCourse::DoorZ, -half, -13);
    AddCrossWall(t, "EntryWallRight", PuppetsCourse::DoorZ, 13, half);

    GameObject* finish = vorrel::CreateObject("FinishLine", t);
    finish->transform.SetLocalPosition({0, kWallHeight / 2, PuppetsCourse::FinishLineZ});
    auto* trigger = finish->Add<vorrel::BoxCollider>();
    trigger->SetSize({half * 2, kWallHeight, 1});
    trigger->SetIsTrigger(true);
    finish->Add<Kavo::Game::FinishLine>();

    return AddBlock(t, "startLine", {0, kWallHeight / 2, PuppetsCourse::StartLineZ}, {half * 2, kWallHeight, kWallThickness});
}

/// A lamp on the doll's chest.
GameObject* AddLamp(Transform* parent, std::string name, float x, bool shown) {
    GameObject* lamp = vorrel::CreateObject(std::move(name), parent);
    lamp->transform.SetLocalPosition({x, 2.2f, -0.6f});
    lamp->SetActive(shown);
    return lamp;
}

/// The doll beyond the finish; its head starts facing away from the players.
void BuildDoll(Transform* parent) {
    GameObject* doll = AddBlock(parent, "GhostDoll", PuppetsCourse::DollPosition, {1.2f, 3, 1});
    Transform* t = &doll->transform;
    GameObject* head = vorrel::CreateObject("Head", t);
    head->transform.SetLocalPosition({0, 2, 0});
    auto* ghost = doll->Add<GhostDoll>();
    ghost->Head = head;
    ghost->RedLight = {AddLamp(t, "RedLightLeft", -0.4f, false), AddLamp(t, "RedLightRight", 0.4f, false)};
    ghost->GreenLight = {AddLamp(t, "GreenLightLeft", -0.4f, true), AddLamp(t, "GreenLightRight", 0.4f, true)};
}

void BuildHud() {
    GameObject* hud = vorrel::CreateObject("Hud");
    hud->Add<vorrel::Canvas>();
    auto* window = Kavo::Game::AddModeWindow<Kavo::Game::PuppetsModeWindow>(hud->transform, "PuppetsModeWindow");
    GameObject* catchButton = &Kavo::Game::AddButton(window->gameNode->transform, "CatchBtn", "Catch", {760, -160})->gameObject();
    catchButton->SetActive(false);
    window->CatchBtn = catchButton;
    Kavo::Game::AddChatUI(hud->transform);
}

void RegisterClips() {
    vorrel::Resources::Register(kGetReadyClip, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"GetReady", kGetReadyLength}));
    vorrel::Resources::Register(kPuppetsShoutClip,
                                std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"PuppetsShout", kShoutLength}));
}

}  // namespace

void BuildPuppetsScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("PuppetsModeManager");
    auto* manager = managerObject->Add<PuppetsModeManager>();
    const WaitingRoom room = BuildWaitingRoom(&level->transform, manager->waitingRoomCenter);
    GameObject* startLine = BuildField(&level->transform);
    BuildDoll(&level->transform);

    auto* source = managerObject->Add<vorrel::AudioSource>();
    manager->audioSource = source;
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    manager->audioClipShout = vorrel::Resources::Load<vorrel::AudioClip>(kPuppetsShoutClip);
    manager->startLine = startLine;
    manager->LeftDoor = room.leftDoor;
    manager->RightDoor = room.rightDoor;
    BuildHud();
}

void RegisterPuppetsScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterClips();
        vorrel::SceneRegistry::Register(kPuppetsScene, BuildPuppetsScene);
    });
}

}  // namespace Kavo::Scenes
