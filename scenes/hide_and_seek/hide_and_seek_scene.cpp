/*
 * Builds the hide-and-seek level in code: a square arena of rooms joined by offset doorways,
 * closed lairs for the killers, and the rats, spiders, sounds, fog and HUD around them.
 * Registration, once per process, stores the clips and spider templates that the builders later
 * load by path. The scene builder starts with the manager, which supplies the waiting room's
 * position and receives the arena's key points. Key points are the middles of the rooms, and rats,
 * hiding spots and killer release points are placed relative to them. Each lair is built before
 * its killer, so that the killer's agent has a walkable floor under it.
 */
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "game/core/game_manager.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "game/modes/hide_and_seek/hide_point.h"
#include "game/modes/hide_and_seek/killer.h"
#include "game/modes/hide_and_seek/killer_radar.h"
#include "game/modes/hide_and_seek/killer_step_control.h"
#include "game/modes/hide_and_seek/rat_partol.h"
#include "game/modes/hide_and_seek/sector_detect.h"
#include "game/modes/hide_and_seek/spider_manager.h"
#include "game/ui/hud/mode_window_layout.h"
#include "net/client/net_view.h"
#include "net/client/transform_sync.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::HideAndSeekModeManager;
using Kavo::Game::Killer;
using Kavo::Game::KillerRadar;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

using Level = HideAndSeekLevel;

// These paths are used both to register the spider templates and to load them for the
// SpiderManager, so a new entry here is enough to add a spider that uses BuildSpider.
constexpr const char* kSpiderTemplates[] = {"Prefabs/SpiderSmall", "Prefabs/SpiderLarge"};
constexpr float kWaitingRoomHalfSize = 12;
/// The waiting room's doors stay shut: players leave it by being put in the arena.
constexpr float kWaitingRoomDoorHalfWidth = 3;
/// A doorway lies this far along its wall from the middle of the room's side, one way or the
/// other, so that no two doorways of a room line up.
constexpr float kDoorOffset = 4;
/// Corners of a room: hiding spots sit this far from its middle, a pillar in a third corner.
constexpr float kHideSpotOffset = 6.5f;
constexpr float kPillarOffset = 5.5f;
constexpr Vector3 kPillarSize{1.2f, 3, 1.2f};
/// Half the size of a killer's lair.
constexpr float kLairHalfSize = 4;
constexpr float kRatSpeed = 3;
constexpr int kRatCount = 2;
constexpr float kSpiderStep = 2;
const vorrel::Color kDarkness{0.02f, 0.02f, 0.05f, 1};

// Columns run along x and rows along z, counted from the corner at -HalfSize. For example, with a
// half size of 30 and rooms of 20, column 2 has its middle at -30 + 20 * 2.5 = 20.
Vector3 RoomCentre(int column, int row) {
    return {-Level::HalfSize + Level::RoomSize * (static_cast<float>(column) + 0.5f), 0,
            -Level::HalfSize + Level::RoomSize * (static_cast<float>(row) + 0.5f)};
}

/// Floor with its top at height 0, centred on `centre`, that agents walk.
void AddWalkableFloor(Transform* parent, std::string name, Vector3 centre, float width, float depth) {
    // The height of `centre` is ignored: the top is at 0 relative to the parent, so a floor at
    // another height needs a parent at that height, as the lairs have.
    AddBlock(parent, std::move(name), {centre.x, -0.5f, centre.z}, {width, 1, depth})->Add<vorrel::NavMeshWalkable>();
}

/// The inner walls: two along z and two along x, each with one doorway per room it passes.
void BuildInnerWalls(Transform* parent) {
    const float half = Level::DoorWidth / 2;
    // Counting starts at 1 and stops before RoomsPerSide because the two outermost lines are the
    // outer walls, which have no doorways.
    for (int wall = 1; wall < Level::RoomsPerSide; ++wall) {
        const float at = -Level::HalfSize + Level::RoomSize * static_cast<float>(wall);
        for (int room = 0; room < Level::RoomsPerSide; ++room) {
            const float from = -Level::HalfSize + Level::RoomSize * static_cast<float>(room);
            const float to = from + Level::RoomSize;
            // Walls on opposite sides of a room differ by one in `wall`, so one doorway shifts by
            // +4 and the other by -4. For a room from -10 to 10 and a door 2 wide, wall 1 at room
            // 0 has its opening from 3 to 5, between pieces -10 to 3 and 5 to 10. The offset plus
            // half the door must stay below half a room, or the second piece would have no length.
            const float door = (from + to) / 2 + ((wall + room) % 2 ? kDoorOffset : -kDoorOffset);
            const std::string name = "Wall_" + std::to_string(wall) + "_" + std::to_string(room);
            AddSideWall(parent, name + "_AlongZ_A", at, from, door - half);
            AddSideWall(parent, name + "_AlongZ_B", at, door + half, to);
            AddCrossWall(parent, name + "_AlongX_A", at, from, door - half);
            AddCrossWall(parent, name + "_AlongX_B", at, door + half, to);
        }
    }
}

/// The arena with its rooms; returns the key points, the last one where the killers come in.
std::vector<Transform*> BuildArena(Transform* parent) {
    GameObject* arena = vorrel::CreateObject("Arena", parent);
    Transform* t = &arena->transform;
    const float half = Level::HalfSize;
    AddWalkableFloor(t, "Floor", {0, 0, 0}, 2 * half, 2 * half);
    AddSideWall(t, "OuterWallWest", -half, -half, half);
    AddSideWall(t, "OuterWallEast", half, -half, half);
    AddCrossWall(t, "OuterWallSouth", -half, -half, half);
    AddCrossWall(t, "OuterWallNorth", half, -half, half);
    BuildInnerWalls(t);

    // The list holds plain pointers to transforms that belong to the scene's objects. Its order is
    // the key point index.
    std::vector<Transform*> keyPoints;
    for (int index = 0; index < Level::KeyPointCount; ++index) {
        const Vector3 centre = Level::KeyPoint(index);
        GameObject* point = vorrel::CreateObject("KeyPoint_" + std::to_string(index), t);
        point->transform.SetPosition(centre);
        keyPoints.push_back(&point->transform);
        // Hiding spots in two opposite corners, a pillar in a third, turned room by room.
        const float s = index % 2 ? 1.0f : -1.0f;
        // The two spots are mirror images through the room's middle, so changing the sign only
        // swaps the order in which they are made; it is the pillar that moves to the other free
        // corner. In an even room it stands at (5.5, -5.5) from the middle, in an odd one at
        // (-5.5, 5.5).
        const Vector3 corner{s * kHideSpotOffset, 0, s * kHideSpotOffset};
        // The facing passed with each spot is the way back to the room's middle, so whoever waits
        // there looks into the room.
        AddHidePoint(t, centre + corner, -corner);
        AddHidePoint(t, centre - corner, corner);
        AddBlock(t, "Pillar", centre + Vector3{-s * kPillarOffset, kPillarSize.y / 2, s * kPillarOffset}, kPillarSize);
    }
    return keyPoints;
}

// A trigger sphere on a child of the killer, 1 above its feet and so at the middle of its 2-high
// capsule. The radius goes to the radar's Rad and is not set on the sphere here. The object's
// layer is set before the collider is added.
KillerRadar* AddRadar(Transform& killer, const char* name, float radius, const char* tag, int layer) {
    GameObject* object = vorrel::CreateObject(name, &killer);
    object->layer = layer;
    object->transform.SetLocalPosition({0, 1, 0});
    object->Add<vorrel::SphereCollider>()->SetIsTrigger(true);
    return object->AddWith<KillerRadar>([&](KillerRadar& radar) {
        radar.Rad = radius;
        radar.TagLimit = tag;
    });
}

void BuildRats(Transform* parent) {
    for (int i = 0; i < kRatCount; ++i) {
        GameObject* rat = vorrel::CreateObject("Rat_" + std::to_string(i), parent);
        // The rats start at key points 1 and 5, moved by (2, -2) to stay clear of the hiding spots
        // and the pillar. A third rat would ask for key point 9, so raising the count needs a
        // check against KeyPointCount.
        rat->transform.SetPosition(Level::KeyPoint(1 + 4 * i) + Vector3{2, 0, -2});
        rat->Add<vorrel::NavMeshAgent>()->speed = kRatSpeed;
        rat->Add<Kavo::Game::RatPartol>();
    }
}

/// The spiders' loop: through the rooms of the outer ring but one, a little off their middles.
void BuildSpiders(Transform* parent) {
    GameObject* object = vorrel::CreateObject("SpiderManager", parent);
    auto* spiders = object->Add<Kavo::Game::SpiderManager>();
    for (const char* path : kSpiderTemplates) spiders->spider.push_back(vorrel::Resources::LoadTemplate(path));
    constexpr int kRing[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 2}};
    for (const auto& room : kRing)
        for (float along : {-kSpiderStep, kSpiderStep}) {
            GameObject* point = vorrel::CreateObject("SpiderPoint", &object->transform);
            // Each room in the table adds two points, first (-2, 0, 2) and then (2, 0, -2) from
            // its middle. The table's order is the order of the points in the list.
            point->transform.SetPosition(RoomCentre(room[0], room[1]) + Vector3{along, 0, -along});
            spiders->point.push_back(&point->transform);
        }
}

// Both spider templates are built by this one function. Unlike the rats, the agent is given no
// speed here.
void BuildSpider(GameObject& root) {
    root.Add<vorrel::NavMeshAgent>();
    auto* clips = root.Add<vorrel::ClipPlayer>();
    clips->AddClip("run", 0.6f);
    clips->AddClip("idle", 1.2f);
}

void RegisterAssets() {
    auto clip = [](const char* path, const char* name, float length) {
        vorrel::Resources::Register(path, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{name, length}));
    };
    RegisterLevelClips();
    clip(kHideAndSeekAmbienceClip, "HideAndSeekAmbience", 30);
    clip(kBeenChaseClip, "BeenChase", 8);
    clip(kKillerNearClip, "KillerNear", 1.5f);
    clip(kKillerUnusedAlarmClip, "KillerAlarm", 1.5f);
    clip(kKillerRedlightClip, "KillerRedlight", 2);
    clip(kKillerStepClip, "KillerStep", 0.3f);
    for (const char* path : kSpiderTemplates) vorrel::Resources::RegisterTemplate(path, BuildSpider);
}

void BuildHideAndSeekHud() {
    auto* window = BuildHud<Kavo::Game::HideAndSeekModeWindow>("HideAndSeekModeWindow");
    Transform& view = window->gameNode->transform;
    GameObject* mask = vorrel::CreateObject("RedMask", &view);
    mask->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        // Anchors at opposite corners with no extra size stretch the mask over the whole view at
        // any resolution. Its alpha starts at 0, so nothing is tinted until the alpha is raised.
        box.anchorMin = {0, 0};
        box.anchorMax = {1, 1};
        box.sizeDelta = {0, 0};
    });
    auto* image = mask->Add<vorrel::Image>();
    image->color = {1, 0, 0, 0};
    window->RedMask = image;
    vorrel::Button* flash = Kavo::Game::AddButton(view, Kavo::Game::kFlashButtonName, "Light", {560, -340});
    flash->onClick.Add([window] { window->OnFlashButtonDown(); });
}

}  // namespace

// Key points are numbered row by row: with three rooms per side, index 5 is column 2, row 1. There
// is no range check, and an index past the last room gives a point outside the arena.
Vector3 HideAndSeekLevel::KeyPoint(int index) { return RoomCentre(index % RoomsPerSide, index / RoomsPerSide); }

// Killer 0 gets x = -10 and killer 1 gets x = 10. Spacing of 20 against lairs 8 wide leaves 12
// between neighbours.
Vector3 HideAndSeekLevel::Lair(int killer) { return {-10 + 20 * static_cast<float>(killer), LairDepth, 0}; }

// Killers come out in the room of the last key point, killer 0 at (-3, -3) from its middle and
// killer 1 at (3, 3), so that two released together do not overlap. A third would land on the
// first one's point.
Vector3 HideAndSeekLevel::ReleasePoint(int killer) {
    const float side = killer % 2 ? 3.0f : -3.0f;
    return KeyPoint(KeyPointCount - 1) + Vector3{side, 0, side};
}

// Sets up what does not depend on the level's geometry and returns the manager, whose waiting room
// position and KeyPoints the scene builder still needs. The clips must have been registered before
// this runs.
HideAndSeekModeManager* AddHideAndSeekManager(vorrel::ClientContext& client) {
    Kavo::Game::GameManager::CreateInScene();
    // The fog settings are a service of this client, so other clients in the same process keep
    // their own.
    auto& fog = client.Service<vorrel::RenderSettings>();
    fog.fog = true;
    fog.fogColor = kDarkness;
    GameObject* managerObject = vorrel::CreateObject("HideAndSeekModeManager");
    auto* manager = managerObject->Add<HideAndSeekModeManager>();
    auto* ambience = managerObject->Add<vorrel::AudioSource>();
    ambience->clip = vorrel::Resources::Load<vorrel::AudioClip>(kHideAndSeekAmbienceClip);
    ambience->loop = true;
    manager->audioSource = ambience;
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    // The chase sound has an object and a source of its own, because the manager's source is taken
    // by the looping ambience and both may have to sound at once.
    GameObject* chase = vorrel::CreateObject("BeenChase", &managerObject->transform);
    auto* chaseSound = chase->Add<vorrel::AudioSource>();
    chaseSound->clip = vorrel::Resources::Load<vorrel::AudioClip>(kBeenChaseClip);
    chaseSound->loop = true;
    manager->BeenChase = chaseSound;
    // The clips are told apart by their position in the list, so the middle one keeps its place
    // even if it is never played; dropping it would shift the red light clip.
    for (const char* alarm : {kKillerNearClip, kKillerUnusedAlarmClip, kKillerRedlightClip})
        manager->Clips.push_back(vorrel::Resources::Load<vorrel::AudioClip>(alarm));
    BuildHideAndSeekHud();
    return manager;
}

// Puts together one killer in its lair. The radars, the eye and the other parts come first,
// because the Killer component is handed pointers to them when it is added.
Killer* AddKiller(Transform* parent, int index) {
    GameObject* root = vorrel::CreateObject("Killer_" + std::to_string(index), parent);
    // The position is set before the agent is added, so the agent starts on the lair's floor and
    // not at the scene's origin.
    root->transform.SetPosition(Level::Lair(index));
    auto* view = root->Add<vorrel::net::NetView>();
    // The id is fixed by the index, so every client gives the same killer the same id without
    // agreeing on it first. The KillerCount ids from FirstKillerViewId up must stay free of other
    // views.
    view->SetViewId(Level::FirstKillerViewId + index);
    root->Add<vorrel::NavMeshAgent>()->speed = Killer::StandSpeed;
    root->AddWith<vorrel::CapsuleCollider>([](vorrel::CapsuleCollider& body) {
        body.SetRadius(0.4f);
        body.SetHeight(2);
        // A capsule 2 high centred at 1 has its lower end at the root's origin, so the root's
        // position is where the killer's feet are.
        body.SetCenter({0, 1, 0});
    });
    auto* sync = root->Add<vorrel::net::NetTransformSync>();
    constexpr int players = HideAndSeekModeManager::PlayerSenseLayer;
    KillerRadar* large = AddRadar(root->transform, "LargeRadar", Level::LargeRadarRadius, "Player", players);
    KillerRadar* small = AddRadar(root->transform, "SmallRadar", Level::SmallRadarRadius, "Player", players);
    KillerRadar* spots = AddRadar(root->transform, "HidePointRadar", Level::HidePointRadarRadius,
                                  Kavo::Game::HidePoint::Tag, HideAndSeekModeManager::HideSpotLayer);
    GameObject* eye = vorrel::CreateObject("Eye", &root->transform);
    // Sight runs a metre above the eye: from head height.
    eye->transform.SetLocalPosition({0, 0.7f, 0.2f});
    // The view fan on the floor in front of the killer.
    GameObject* fan = vorrel::CreateObject("ViewSector", &root->transform);
    // The slight lift keeps the fan from lying in the same plane as the floor, where the two
    // surfaces would flicker.
    fan->transform.SetLocalPosition({0, 0.05f, 0});
    fan->Add<vorrel::MeshHolder>();
    fan->Add<vorrel::Renderer>();
    fan->Add<Kavo::Game::SectorDetect>();
    GameObject* model = vorrel::CreateObject("Model", &root->transform);
    model->Add<vorrel::Animator>()->controller = "Killer";
    model->Add<vorrel::AudioSource>()->clip = vorrel::Resources::Load<vorrel::AudioClip>(kKillerStepClip);
    model->Add<Kavo::Game::KillerStepControl>();
    auto* killer = root->AddWith<Killer>([&](Killer& k) {
        k.CharacterLargeRadar = large;
        k.CharacterSmallRadar = small;
        k.HidePointRadar = spots;
        k.Eye = &eye->transform;
        k.ReleasePoint = Level::ReleasePoint(index);
    });
    // The view observes both the killer's own state and its transform, which is possible only now
    // that both components exist.
    view->Observe(killer);
    view->Observe(sync);
    return killer;
}

// Four whole walls and no doorway: a killer cannot walk out, and has to be moved to its release
// point. The walls and floor are placed relative to the lair, which carries the depth.
void AddKillerLair(Transform* parent, int killer) {
    GameObject* lair = vorrel::CreateObject("Lair_" + std::to_string(killer), parent);
    lair->transform.SetPosition(Level::Lair(killer));
    Transform* t = &lair->transform;
    const float h = kLairHalfSize;
    AddWalkableFloor(t, "Floor", {0, 0, 0}, 2 * h, 2 * h);
    AddSideWall(t, "WallWest", -h, -h, h);
    AddSideWall(t, "WallEast", h, -h, h);
    AddCrossWall(t, "WallSouth", -h, -h, h);
    AddCrossWall(t, "WallNorth", h, -h, h);
}

void AddHidePoint(Transform* parent, Vector3 position, Vector3 facing) {
    GameObject* spot = vorrel::CreateObject("HidePoint", parent);
    // This tag and layer are the same pair that AddKiller gives the HidePointRadar, so a change to
    // either has to be made in both places.
    spot->tag = Kavo::Game::HidePoint::Tag;
    spot->layer = HideAndSeekModeManager::HideSpotLayer;
    spot->transform.SetPosition(position);
    spot->AddWith<vorrel::SphereCollider>([](vorrel::SphereCollider& sphere) {
        sphere.SetIsTrigger(true);
        sphere.SetRadius(0.3f);
        sphere.SetCenter({0, 1, 0});
    });
    // Only the horizontal part of `facing` counts, and it is scaled to length 1: (-6.5, 0, -6.5)
    // becomes about (-0.71, 0, -0.71). Callers must pass a facing with some x or z, since a
    // vertical or zero one has no direction to keep.
    spot->Add<Kavo::Game::HidePoint>()->WaitOriginDirection = Vector3{facing.x, 0, facing.z}.Normalized();
}

void BuildHideAndSeekScene(vorrel::ClientContext& client) {
    HideAndSeekModeManager* manager = AddHideAndSeekManager(client);
    GameObject* level = vorrel::CreateObject("Level");
    const Vector3 centre = manager->waitingRoomCenter;
    // The manager's height for the room is replaced by 0, which puts the waiting room level with
    // the arena's floor.
    BuildWaitingRoom(&level->transform, {centre.x, 0, centre.z}, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize,
                     kWaitingRoomDoorHalfWidth);
    // The manager receives the key points in index order, so the last entry is the room where the
    // killers are released.
    manager->KeyPoints = BuildArena(&level->transform);
    for (int k = 0; k < Level::KillerCount; ++k) {
        AddKillerLair(&level->transform, k);
        AddKiller(&level->transform, k);
    }
    BuildRats(&level->transform);
    BuildSpiders(&level->transform);
}

void RegisterHideAndSeekScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        // The assets are stored before the scene is registered, so the scene cannot be built while
        // its clips or spider templates are still absent.
        RegisterAssets();
        vorrel::SceneRegistry::Register(kHideAndSeekScene, BuildHideAndSeekScene);
    });
}

}  // namespace Kavo::Scenes
