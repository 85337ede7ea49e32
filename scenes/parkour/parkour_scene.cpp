#include "scenes/parkour/parkour_scene.h"

#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/parkour/arrow_mover.h"
#include "game/modes/parkour/parkour_mode_enter_arena_trigger.h"
#include "game/modes/parkour/parkour_mode_manager.h"
#include "game/modes/parkour/parkour_mode_window.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::ParkourModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

using Piece = CoursePiece;

// The course, start to finish. Gaps are 2 to 2.5 m, well inside a running jump of about 4 m;
// ledges rise 0.8 m, more than a step, so they want a jump too; beams are 0.7 to 0.8 m wide.
// A good runner, careful on the beams, takes 65 to 80 seconds of the 150.
constexpr Piece kPieces[] = {
    {30, 75, 0, 12, 0},         // the start, behind the start line
    {77, 100, 0, 4, 0},         // over the first gap
    {100, 118, 0, 0.4f, 0},     // the first beam
    {118, 130, 0, 4, 0},
    {130, 134, 0, 3, 0.8f},     // three ledges up
    {134, 138, 0, 3, 1.6f},
    {138, 142, 0, 3, 2.4f},
    {142, 160, 0, 4, 2.4f},
    {162.5f, 166, 0, 2, 2.4f},  // stepping stones over four gaps
    {168, 172, 0, 2, 2.4f},
    {174.5f, 178, 0, 2, 2.4f},
    {180, 184, 0, 2, 2.4f},
    {186.5f, 200, 0, 4, 2.4f},
    {200, 216, 0, 0.35f, 2.4f}, // two beams with a landing between them
    {216, 219, 0, 1.5f, 2.4f},
    {219, 235, 0, 0.35f, 2.4f},
    {235, 250, 0, 4, 2.4f},
    {250, 290, 0, 4, 0},        // a drop back to the ground
    {292.5f, 310, 0, 4, 0},
    {310, 330, 0, 0.4f, 0},     // the last beam
    {330, 350, 0, 4, 0},
    {352, 385, 0, 6, 0},        // the finish
};

constexpr float kWaitingRoomHalfSize = 12;
constexpr float kDoorHalfWidth = 3;
constexpr float kEntryZoneSize = 3;
/// Index values of the two entry zones, so that they start at different places of the cycle.
constexpr int kEntryZoneIndexes[] = {0, 3};
constexpr float kStartPositionsX[] = {-10, -6, -2, 2, 6, 10};
/// Arrows along the start, pointing the way.
constexpr float kArrowsZ[] = {45, 55, 65};
constexpr float kArrowsX[] = {-6, 0, 6};

void BuildCourse(Transform* level) {
    GameObject* course = vorrel::CreateObject("Course", level);
    Transform* t = &course->transform;
    AddCoursePieces(t, "Piece", kPieces);
    const Piece& first = kPieces[0];
    const Piece& last = kPieces[std::size(kPieces) - 1];
    AddCrossWall(t, "BackWall", first.zMin, -first.halfWidth, first.halfWidth);
    AddCrossWall(t, "EndWall", last.zMax, -last.halfWidth, last.halfWidth);
    AddFinishLine(t, ParkourCourse::FinishLineZ, last.halfWidth);
    for (float z : kArrowsZ)
        for (float x : kArrowsX) {
            GameObject* arrow = vorrel::CreateObject("Arrow", t);
            arrow->transform.SetLocalPosition({x, 0.05f, z});
            arrow->Add<Kavo::Game::ArrowMover>();
        }
    // Whoever falls off the course drops into the zone below and lands on the ground far down.
    const float length = last.zMax - first.zMin + 20;
    const float middle = (first.zMin + last.zMax) / 2;
    AddFallZone(t, {0, ParkourCourse::FallZoneTop - 4, middle}, {80, 8, length});
    AddBlock(t, "Ground", {0, ParkourCourse::FallZoneTop - 10.5f, middle}, {80, 1, length});
}

GameObject* BuildStartLine(Transform* level, ParkourModeManager& manager) {
    const float half = kPieces[0].halfWidth;
    GameObject* line = AddBlock(level, "startLine", {0, kWallHeight / 2, ParkourCourse::StartLineZ}, {half * 2, kWallHeight, kWallThickness});
    for (float x : kStartPositionsX) {
        GameObject* start = vorrel::CreateObject("StartPosition", level);
        start->transform.SetLocalPosition({x, 0.5f, ParkourCourse::StartPositionsZ});
        manager.arenaStartPositions.push_back(&start->transform);
    }
    return line;
}

GameObject* BuildEntryZones(Transform* level) {
    GameObject* zones = vorrel::CreateObject("enterToArenaPoint", level);
    for (int side = 0; side < 2; ++side) {
        GameObject* zone = vorrel::CreateObject("EnterArenaZone", &zones->transform);
        zone->transform.SetLocalPosition({side == 0 ? -ParkourCourse::EntryZoneX : ParkourCourse::EntryZoneX,
                                          kEntryZoneSize / 2, ParkourCourse::EntryZoneZ});
        zone->AddWith<vorrel::BoxCollider>([](vorrel::BoxCollider& box) {
            box.SetSize({kEntryZoneSize, kEntryZoneSize, kEntryZoneSize});
            box.SetIsTrigger(true);
        });
        zone->Add<Kavo::Game::ParkourModeEnterArenaTrigger>()->index = kEntryZoneIndexes[side];
    }
    zones->SetActive(false);
    return zones;
}

}  // namespace

std::span<const CoursePiece> ParkourCourse::Pieces() { return kPieces; }

void BuildParkourScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("ParkourModeManager");
    auto* manager = managerObject->Add<ParkourModeManager>();
    const Vector3 centre = manager->waitingRoomCenter;
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kDoorHalfWidth);
    manager->enterToArenaPoint = BuildEntryZones(&level->transform);
    manager->startLine = BuildStartLine(&level->transform, *manager);
    BuildCourse(&level->transform);

    auto* source = managerObject->Add<vorrel::AudioSource>();
    manager->audioSource = source;
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    BuildHud<Kavo::Game::ParkourModeWindow>("ParkourModeWindow");
}

void RegisterParkourScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterLevelClips();
        vorrel::SceneRegistry::Register(kParkourScene, BuildParkourScene);
    });
}

}  // namespace Kavo::Scenes
