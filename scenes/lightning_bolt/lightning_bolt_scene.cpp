/*
 * Registers the scene with its bolt template, and lays the scene out from fixed tables and a
 * computed grid of batteries. The build callback makes the mode manager first: the waiting room is
 * placed by a position read from it, and the arena writes its teleport points and battery root
 * into it. The pool then loads the bolt template by name, so registration has to run before a
 * build. Arena positions and view ids follow from constants and loop order alone, so repeated
 * builds give the same ones.
 */
#include "scenes/lightning_bolt/lightning_bolt_scene.h"

#include <mutex>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/lightning_bolt/lightning_battery.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_window.h"
#include "game/modes/lightning_bolt/lightning_pool.h"
#include "net/client/net_view.h"
#include "scenes/shared/arena_pieces.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::LightningBattery;
using Kavo::Game::LightningBoltModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

/// Batteries stand on a grid of this spacing, five by five.
constexpr float kBatterySpacing = 8;
// Has to stay odd, so that a row and a column fall on 0, where the middle battery stands. With 4,
// the grid would run -16, -8, 0, 8 and sit off centre.
constexpr int kBatteryRows = 5;
const Vector3 kBatteryTrigger{1.4f, 2, 1.4f};
constexpr float kCoverHeight = 2.5f;
constexpr float kFenceHeight = 1.2f;

// Centres lie at half the height, so a box stands on y = 0: a cover wall centred at 1.25 reaches
// from 0 to 2.5.
struct Box {
    Vector3 centre, size;
};
/// Walls and pillars that block sight and shots.
constexpr Box kCover[] = {
    {{-12, kCoverHeight / 2, -4}, {0.8f, kCoverHeight, 5}}, {{12, kCoverHeight / 2, 4}, {0.8f, kCoverHeight, 5}},
    {{4, kCoverHeight / 2, -12}, {5, kCoverHeight, 0.8f}},  {{-4, kCoverHeight / 2, 12}, {5, kCoverHeight, 0.8f}},
    {{-4, 1.5f, -4}, {1.5f, 3, 1.5f}},                      {{4, 1.5f, 4}, {1.5f, 3, 1.5f}},
    {{4, 1.5f, -4}, {1.5f, 3, 1.5f}},                       {{-4, 1.5f, 4}, {1.5f, 3, 1.5f}},
};
/// Glass fences: they stop players, not shots.
constexpr Box kFences[] = {
    {{-12, kFenceHeight / 2, 12}, {5, kFenceHeight, 0.3f}},
    {{12, kFenceHeight / 2, -12}, {5, kFenceHeight, 0.3f}},
};
// The corner points stay 4 inside the arena's half size of 22, the side points 3. Their order
// becomes the order of the manager's teleport list.
constexpr Vector3 kSpawnPoints[] = {{-18, 0.2f, -18}, {18, 0.2f, -18}, {-18, 0.2f, 18}, {18, 0.2f, 18},
                                    {0, 0.2f, -19},   {0, 0.2f, 19},   {-19, 0.2f, 0},  {19, 0.2f, 0}};

void BuildBolt(GameObject& root) { root.Add<Kavo::Game::LightningBolt>(); }

/// Battery `index` at `at`: a trigger with its view, and its spinning model, which shots pass.
void AddBattery(Transform* parent, int index, Vector3 at) {
    GameObject* battery = vorrel::CreateObject("Battery_" + std::to_string(index), parent);
    battery->transform.SetLocalPosition(at);
    // Index 0 gets id 100 and index 24 gets 124, so other scene views must keep out of that range.
    battery->Add<vorrel::net::NetView>()->SetViewId(LightningArena::FirstBatteryViewId + index);
    auto* trigger = battery->Add<vorrel::BoxCollider>();
    trigger->SetSize(kBatteryTrigger);
    // Raised by half its height, the trigger reaches from the ground to 2 instead of sinking 1
    // below it.
    trigger->SetCenter({0, kBatteryTrigger.y / 2, 0});
    trigger->SetIsTrigger(true);
    auto* component = battery->Add<LightningBattery>();
    GameObject* model = vorrel::CreateObject("Model", &battery->transform);
    model->transform.SetLocalPosition({0, 1, 0});
    model->layer = vorrel::Layers::ShotThroughMore;
    model->Add<Kavo::Game::AutoRotate>();
    // Hides the model alone; the trigger and the view sit on the parent and stay active.
    model->SetActive(false);
    component->Model = model;
}

void BuildArena(Transform* parent, LightningBoltModeManager& manager) {
    AddArenaFloor(parent, LightningArena::Centre, LightningArena::HalfSize, LightningArena::HalfSize);
    int n = 0;
    for (const Box& box : kCover) AddBlock(parent, "Cover_" + std::to_string(n++), box.centre, box.size);
    n = 0;
    for (const Box& box : kFences) AddBlock(parent, "GlassFence_" + std::to_string(n++), box.centre, box.size)->layer = vorrel::Layers::ShotThrough;
    n = 0;
    for (const Vector3& at : kSpawnPoints) {
        GameObject* point = vorrel::CreateObject("TeleportPoint_" + std::to_string(n++), parent);
        point->transform.SetLocalPosition(at);
        manager.TeleportPoint.push_back(&point->transform);
    }
    GameObject* batteries = vorrel::CreateObject("BatteryRoot", parent);
    manager.BatteryRoot = &batteries->transform;
    // The first battery, in the middle, is never lit.
    AddBattery(&batteries->transform, 0, LightningArena::Centre);
    int index = 1;
    // Integer division gives 2, so the grid starts at -16 and ends at 16. Dividing as floats would
    // start it at -20 and leave no cell at 0.
    const float first = -kBatterySpacing * (kBatteryRows / 2);
    for (int row = 0; row < kBatteryRows; ++row)
        for (int column = 0; column < kBatteryRows; ++column) {
            const Vector3 at{first + kBatterySpacing * static_cast<float>(column), 0, first + kBatterySpacing * static_cast<float>(row)};
            // Battery 0 already stands in the middle cell. The index moves on only for cells in
            // use: the middle row gets 11 and 12, then 13 and 14, and the last battery is 24.
            if (at.x != 0 || at.z != 0) AddBattery(&batteries->transform, index++, at);
        }
}

}  // namespace

void BuildLightningBoltScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("LightningBoltModeManager");
    auto* manager = managerObject->Add<LightningBoltModeManager>();
    BuildClosedWaitingRoom(&level->transform, manager->waitingRoomCenter);
    BuildArena(&level->transform, *manager);
    manager->audioSource = managerObject->Add<vorrel::AudioSource>();
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);

    GameObject* poolObject = vorrel::CreateObject("LightningPool");
    poolObject->Add<vorrel::net::NetView>()->SetViewId(LightningArena::PoolViewId);
    poolObject->Add<Kavo::Game::LightningPool>()->Prefab = vorrel::Resources::LoadTemplate(kLightningBoltTemplate);

    auto* window = BuildHud<Kavo::Game::LightningBoltModeWindow>("LightningBoltModeWindow");
    // The callback keeps a bare pointer to the window, so the window must still exist whenever the
    // button is pressed.
    vorrel::Button* shoot = AddActionButton(*window, kShootButtonName, "Shoot", [window] { window->OnAttackPressed(); });
    window->ShootButton = &shoot->gameObject();
    shoot->gameObject().SetActive(false);
}

void RegisterLightningBoltScene() {
    static std::once_flag once;
    // If a step throws, the flag stays unset and the next call runs the whole block again.
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterLevelClips();
        vorrel::Resources::RegisterTemplate(kLightningBoltTemplate, BuildBolt);
        vorrel::SceneRegistry::Register(kLightningBoltScene, BuildLightningBoltScene);
    });
}

}  // namespace Kavo::Scenes
