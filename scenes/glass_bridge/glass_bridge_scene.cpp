/*
 * Builds the glass bridge scene around a bridge that it does not lay itself: it provides the
 * platforms on either side, the waiting room, the valley floor and the templates for panes and
 * their debris. Registration runs once per process and stores the break sound and the templates
 * before the scene. The builder creates the manager first, because the platforms are placed from
 * the manager's pane count, pane length and gap. Panes and debris take their size from one
 * function and share one material, so a pane and its pieces match.
 */
#include "scenes/glass_bridge/glass_bridge_scene.h"

#include <memory>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_shatter.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/glass_bridge/glass_bridge_manage.h"
#include "game/modes/glass_bridge/glass_bridge_mode_window.h"
#include "game/modes/glass_bridge/glass_debris.h"
#include "game/modes/glass_bridge/glass_item.h"
#include "game/ui/hud/mode_window_layout.h"
#include "net/client/net_view.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::GlassBridgeManage;
using Kavo::Game::GlassDebris;
using Kavo::Game::GlassItem;
using Kavo::Game::GlassType;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 10;
constexpr float kDoorHalfWidth = 3;
/// The start platform reaches back this far behind the start line; the finish platform is this long.
constexpr float kStartPlatformDepth = 7.5f;
constexpr float kFinishPlatformLength = 10;
/// The pane's trigger volume rises this far above its surface, so that a character coming down
/// onto the pane (its capsule floats a step above the ground) is inside it.
constexpr float kPaneSensorRise = 1.1f;
constexpr float kBreakClipLength = 0.8f;
constexpr int kDebrisPiecesAcross = 2;
constexpr int kDebrisPiecesAlong = 3;
constexpr float kDebrisPieceMass = 1;
const vorrel::Color kGlassColor{0.75f, 0.9f, 1, 0.35f};

/// A pane is as long as the scene's manager says, across a width and a thickness of the course's.
Vector3 PaneSize() {
    const GlassBridgeManage* manager = GlassBridgeManage::mInstance;
    return {GlassBridgeCourse::PaneWidth, GlassBridgeCourse::PaneThickness, manager ? manager->glassScale : 3};
}

std::shared_ptr<vorrel::Material> GlassMaterial() {
    // One material serves every pane and every debris object in the process, so changing its
    // colour through one of them changes them all.
    static const auto material = std::make_shared<vorrel::Material>("Glass", kGlassColor);
    return material;
}

/// A pane: the solid surface, the trigger volume above it, its look and its breaking sound.
void BuildPane(GameObject& root, GlassType type) {
    auto* view = root.Add<vorrel::net::NetView>();
    auto* pane = root.Add<GlassItem>();
    view->Observe(pane);
    pane->type = type;
    const Vector3 size = PaneSize();
    // This first box is the solid one and the one the pane keeps as mBoxCollider. The second box
    // on the same object is only a trigger and is not handed to the pane.
    pane->mBoxCollider = root.AddWith<vorrel::BoxCollider>([&](vorrel::BoxCollider& box) { box.SetSize(size); });
    root.AddWith<vorrel::BoxCollider>([&](vorrel::BoxCollider& sensor) {
        const float height = GlassBridgeCourse::PaneThickness + kPaneSensorRise;
        sensor.SetSize({size.x, height, size.z});
        // The volume starts at the pane's underside and ends 1.1 above its surface. With a
        // thickness of 0.2 the height is 1.3 and the centre 0.55, so it spans -0.1 to 1.2 around
        // the pane's middle.
        sensor.SetCenter({0, height / 2 - GlassBridgeCourse::PaneThickness / 2, 0});
        sensor.SetIsTrigger(true);
    });
    auto* look = root.Add<vorrel::Renderer>();
    look->SetSharedMaterial(GlassMaterial());
    pane->meshRenderer = look;
    auto* sound = root.Add<vorrel::AudioSource>();
    sound->clip = vorrel::Resources::Load<vorrel::AudioClip>(kGlassBreakClip);
    pane->mAudioSource = sound;
}

/// The debris under an ordinary pane: the pane's box, cut into pieces when it breaks.
void BuildDebris(GameObject& root) {
    auto* debris = root.Add<GlassDebris>();
    debris->mShatter = root.AddWith<vorrel::BoxShatter>([](vorrel::BoxShatter& shatter) {
        // The box is cut into 2 x 1 x 3 = 6 pieces. For a pane 2 wide and 3 long each piece is 1
        // by 1 and as thick as the pane.
        shatter.size = PaneSize();
        shatter.piecesX = kDebrisPiecesAcross;
        shatter.piecesY = 1;
        shatter.piecesZ = kDebrisPiecesAlong;
        shatter.fragmentMass = kDebrisPieceMass;
        shatter.fragmentLayer = vorrel::Layers::Debris;
    });
    auto* look = root.Add<vorrel::Renderer>();
    look->SetSharedMaterial(GlassMaterial());
    debris->mMeshRenderer = look;
}

/// Broken glass falls past the players and lands only on the scenery.
void KeepDebrisToTheScenery() {
    vorrel::PhysicsWorld& physics = vorrel::CurrentPhysics();
    // The loop also reaches the Debris layer itself, so pieces do not collide with each other
    // either. The setting belongs to the current physics world, which is why the scene builder
    // makes this call for each client it builds.
    for (int layer = 0; layer < vorrel::kLayerCount; ++layer)
        if (layer != vorrel::Layers::Default) physics.IgnoreLayerCollision(vorrel::Layers::Debris, layer, true);
}

/// A platform at the walking surface from `zMin` to `zMax`, walled on both sides and at `closedZ`.
Transform* AddPlatform(Transform* parent, const char* name, float zMin, float zMax, float closedZ) {
    GameObject* platform = vorrel::CreateObject(name, parent);
    Transform* t = &platform->transform;
    const float half = GlassBridgeCourse::PlatformHalfWidth;
    AddFloor(t, "Floor", zMin, zMax, half);
    AddSideWall(t, "LeftWall", -half, zMin, zMax);
    AddSideWall(t, "RightWall", half, zMin, zMax);
    AddCrossWall(t, "EndWall", closedZ, -half, half);
    return t;
}

void BuildCourse(Transform* level, const GlassBridgeManage& manager) {
    GameObject* high = vorrel::CreateObject("High", level);
    // Everything under this node is placed relative to the walking surface, so its floors need no
    // height of their own. The start box and the valley floor hang from the level instead and give
    // absolute heights.
    high->transform.SetLocalPosition({0, GlassBridgeCourse::SurfaceY, 0});
    Transform* t = &high->transform;
    BuildWaitingRoom(t, manager.waitingRoomCenter, kWaitingRoomHalfSize, manager.waitingRoomCenter.z + kWaitingRoomHalfSize,
                     kDoorHalfWidth);

    const float bridgeStart = manager.originPos.z;
    // Two panes make a row and an odd last pane still takes a whole one: both 15 and 16 panes give
    // 8 rows.
    const float rows = static_cast<float>((manager.glassNum + 1) / 2);
    // The origin's z is taken as the near edge of the first row, and there is one gap fewer than
    // there are rows. With 8 rows of length 3 and gaps of 1 the bridge is 8 * 3 + 7 * 1 = 31 long.
    // One more gap on either side separates it from the platforms.
    const float bridgeEnd = bridgeStart + rows * manager.glassScale + (rows - 1) * manager.glassDuration;
    const float startEdge = bridgeStart - manager.glassDuration;
    AddPlatform(t, "StartPlatform", startEdge - kStartPlatformDepth, startEdge, startEdge - kStartPlatformDepth);
    const float finishEdge = bridgeEnd + manager.glassDuration;
    Transform* finish = AddPlatform(t, "FinishPlatform", finishEdge, finishEdge + kFinishPlatformLength,
                                    finishEdge + kFinishPlatformLength);
    // The line's z is a constant while the platform moves with the manager's values. A change to
    // the pane count, length, gap or origin must keep it between finishEdge and finishEdge + 10.
    // The start box, also at a fixed z, needs the same care on the start platform.
    AddFinishLine(finish, GlassBridgeCourse::FinishLineZ, GlassBridgeCourse::PlatformHalfWidth);

    // The valley far below catches whoever falls, and the broken glass.
    AddBlock(level, "ValleyFloor", {0, -0.5f, 0}, {200, 1, 200});
}

void BuildGlassBridgeHud() {
    auto* window = BuildHud<Kavo::Game::GlassBridgeModeWindow>("GlassBridgeModeWindow");
    GameObject* moveButton = &Kavo::Game::AddButton(window->gameNode->transform, "moveBtn", "Move", {-760, -160})->gameObject();
    window->moveBtn = moveButton;
}

void RegisterTemplates() {
    // The clip is registered before the pane templates because BuildPane loads it by this name.
    vorrel::Resources::Register(kGlassBreakClip,
                                std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"GlassBreak", kBreakClipLength}));
    vorrel::Resources::RegisterTemplate(GlassItem::NormalTemplate, [](GameObject& root) { BuildPane(root, GlassType::Normal); });
    vorrel::Resources::RegisterTemplate(GlassItem::TemperingTemplate,
                                        [](GameObject& root) { BuildPane(root, GlassType::Tempering); });
    vorrel::Resources::RegisterTemplate(GlassDebris::Template, BuildDebris);
}

}  // namespace

void BuildGlassBridgeScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    KeepDebrisToTheScenery();
    GameObject* level = vorrel::CreateObject("Level");
    auto* manager = vorrel::CreateObject("GlassBridgeManage")->Add<GlassBridgeManage>();
    BuildCourse(&level->transform, *manager);
    // The box's centre is half a wall height above the surface, so it stands on the platform, and
    // it spans the platform's full width. The manager receives the object so that it can act on it
    // later.
    manager->startBoxObj = AddBlock(&level->transform, "StartBox",
                                    {0, GlassBridgeCourse::SurfaceY + kWallHeight / 2, GlassBridgeCourse::StartBoxZ},
                                    {GlassBridgeCourse::PlatformHalfWidth * 2, kWallHeight, kWallThickness});
    BuildGlassBridgeHud();
}

void RegisterGlassBridgeScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterTemplates();
        vorrel::SceneRegistry::Register(kGlassBridgeScene, BuildGlassBridgeScene);
    });
}

}  // namespace Kavo::Scenes
