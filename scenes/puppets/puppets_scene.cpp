/*
 * Builds a waiting room whose doors open onto a long walled field, with a barrier near the doors,
 * a finish line and a doll beyond it, plus a HUD with a catch button. The build functions return
 * the objects that the mode works with, and BuildPuppetsScene stores the barrier, both doors, the
 * sound source and the clips in the manager. The doll is wired up separately, through the fields
 * of its own GhostDoll. The clips are loaded by path, so RegisterPuppetsScene has to run before
 * the scene is built.
 */
#include "scenes/puppets/puppets_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/puppets/ghost_doll.h"
#include "game/modes/puppets/puppets_mode_manager.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::GhostDoll;
using Kavo::Game::PuppetsModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

/// Length of the call at pitch 1; it fills the doll's slowest call phase.
constexpr float kShoutLength = 3.6f;
/// Half the waiting room's size, and half the width of the opening in its front wall.
constexpr float kWaitingRoomHalfSize = 13;
constexpr float kDoorHalfWidth = 4;

/// The field from the doors to the wall behind the finish, with the barrier and the finish line.
GameObject* BuildField(Transform* parent) {
    GameObject* field = vorrel::CreateObject("Field", parent);
    Transform* t = &field->transform;
    const float half = PuppetsCourse::HalfWidth;
    // The field runs 8 past the finish, from z = -72 to 40, so the doll at z = 44 stands 4 behind
    // the end wall.
    const float end = PuppetsCourse::FinishLineZ + 8;
    AddFloor(t, "Floor", PuppetsCourse::DoorZ, end, half);
    AddSideWall(t, "LeftWall", -half, PuppetsCourse::DoorZ, end);
    AddSideWall(t, "RightWall", half, PuppetsCourse::DoorZ, end);
    AddCrossWall(t, "EndWall", end, -half, half);
    // These two strips, each 2 wide, close the gap between the room's front wall and the sides of
    // the field. The 13 repeats kWaitingRoomHalfSize, so change them together.
    AddCrossWall(t, "EntryWallLeft", PuppetsCourse::DoorZ, -half, -13);
    AddCrossWall(t, "EntryWallRight", PuppetsCourse::DoorZ, 13, half);
    AddFinishLine(t, PuppetsCourse::FinishLineZ, half);

    // Half the wall height as centre puts the barrier's foot on the floor. It spans the full width
    // of 30, so nobody can walk round it.
    return AddBlock(t, "startLine", {0, kWallHeight / 2, PuppetsCourse::StartLineZ}, {half * 2, kWallHeight, kWallThickness});
}

/// A lamp on the doll's chest.
GameObject* AddLamp(Transform* parent, std::string name, float x, bool shown) {
    GameObject* lamp = vorrel::CreateObject(std::move(name), parent);
    // Negative z is the side towards the players, who come from lower z.
    lamp->transform.SetLocalPosition({x, 2.2f, -0.6f});
    lamp->SetActive(shown);
    return lamp;
}

/// The doll beyond the finish; its head starts facing away from the players.
void BuildDoll(Transform* parent) {
    GameObject* doll = AddBlock(parent, "GhostDoll", PuppetsCourse::DollPosition, {1.2f, 3, 1});
    Transform* t = &doll->transform;
    // A separate child, so that the head can turn while the body stays still.
    GameObject* head = vorrel::CreateObject("Head", t);
    head->transform.SetLocalPosition({0, 2, 0});
    auto* ghost = doll->Add<GhostDoll>();
    ghost->Head = head;
    // Red and green lamps share the same two spots, so just one pair should be active at a time;
    // the doll starts on green.
    ghost->RedLight = {AddLamp(t, "RedLightLeft", -0.4f, false), AddLamp(t, "RedLightRight", 0.4f, false)};
    ghost->GreenLight = {AddLamp(t, "GreenLightLeft", -0.4f, true), AddLamp(t, "GreenLightRight", 0.4f, true)};
}

void BuildPuppetsHud() {
    auto* window = BuildHud<Kavo::Game::PuppetsModeWindow>("PuppetsModeWindow");
    GameObject* catchButton = &Kavo::Game::AddButton(window->gameNode->transform, "CatchBtn", "Catch", {760, -160})->gameObject();
    // Starts hidden; the window keeps the object itself, so that it can be switched on later.
    catchButton->SetActive(false);
    window->CatchBtn = catchButton;
}

void RegisterClips() {
    RegisterLevelClips();
    vorrel::Resources::Register(kPuppetsShoutClip,
                                std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"PuppetsShout", kShoutLength}));
}

}  // namespace

void BuildPuppetsScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("PuppetsModeManager");
    auto* manager = managerObject->Add<PuppetsModeManager>();
    // The front wall is placed by DoorZ, not by the centre plus the half size, so that room and
    // field meet at the same z.
    const WaitingRoom room = BuildWaitingRoom(&level->transform, manager->waitingRoomCenter, kWaitingRoomHalfSize,
                                              PuppetsCourse::DoorZ, kDoorHalfWidth);
    GameObject* startLine = BuildField(&level->transform);
    BuildDoll(&level->transform);

    auto* source = managerObject->Add<vorrel::AudioSource>();
    manager->audioSource = source;
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    manager->audioClipShout = vorrel::Resources::Load<vorrel::AudioClip>(kPuppetsShoutClip);
    manager->startLine = startLine;
    manager->LeftDoor = room.leftDoor;
    manager->RightDoor = room.rightDoor;
    BuildPuppetsHud();
}

void RegisterPuppetsScene() {
    // RegisterCharacterTemplates and RegisterLevelClips are called from other scenes too, so this
    // flag does not spare them repeated calls.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterClips();
        vorrel::SceneRegistry::Register(kPuppetsScene, BuildPuppetsScene);
    });
}

}  // namespace Kavo::Scenes
