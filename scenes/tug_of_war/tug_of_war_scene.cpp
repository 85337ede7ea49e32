/*
 * Lays out the tug of war level and its HUD, and registers the scene together with the things it
 * loads. BuildTugofWarScene creates the mode manager before the level, because the waiting room's
 * centre and the platform's height are read from it. The finished pieces are then handed back
 * through the manager's fields: the platform, the score labels, the audio source, the get-ready
 * clip and the target template. The camera and the targets are not placed while the scene is
 * built; they are templates to be created by path.
 */
#include "scenes/tug_of_war/tug_of_war_scene.h"

#include <memory>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/modes/tug_of_war/circle_prefab_item.h"
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"
#include "game/modes/tug_of_war/tug_of_war_mode_window.h"
#include "net/client/net_view.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::TugofWarModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector2;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 13;
constexpr float kDoorHalfWidth = 4;
constexpr float kDeckThickness = 0.5f;
constexpr float kDeckDepth = 4;
/// The pit's floor spreads this far either way below the platform.
constexpr float kPitHalfSize = 45;
constexpr float kClipLength = 0.3f;

/// The platform sits under an anchor turned half round, so its local x runs towards side 1: the
/// platform slides towards the side that leads, dragging the other side to the gap.
void BuildPlatform(Transform* level, TugofWarModeManager& manager) {
    // The half turn makes the platform's local +x point along the level's -x. DeckLeft, at local
    // -x, therefore lies on the level's +x side.
    GameObject* anchor = vorrel::CreateObject("PlatformAnchor", level);
    anchor->transform.SetLocalEulerAngles({0, 180, 0});
    GameObject* platform = vorrel::CreateObject("platform", &anchor->transform);
    platform->transform.SetLocalPosition({0, manager.CenterPos.y, 0});
    // Each deck runs from DeckInner to DeckOuter on its own side, which leaves a gap of twice
    // DeckInner. With edges at 2 and 10, for example, a deck would be 8 wide and centred 6 from
    // the middle. The blocks are lowered by half their thickness, so players stand at the
    // platform's own height.
    const float width = TugofWarArena::DeckOuter - TugofWarArena::DeckInner;
    const float middle = (TugofWarArena::DeckOuter + TugofWarArena::DeckInner) / 2;
    for (float side : {-1.0f, 1.0f})
        AddBlock(&platform->transform, side < 0 ? "DeckLeft" : "DeckRight", {side * middle, -kDeckThickness / 2, 0},
                 {width, kDeckThickness, kDeckDepth});
    // The rope across the gap; nothing stands on it.
    vorrel::CreateObject("Rope", &platform->transform)->transform.SetLocalPosition({0, 1, 0});
    manager.platform = &platform->transform;
}

vorrel::Text* AddLabel(Transform& parent, const char* name, Vector2 position) {
    GameObject* object = vorrel::CreateObject(name, &parent);
    object->AddWith<vorrel::RectBox>([&](vorrel::RectBox& box) {
        box.anchoredPosition = position;
        box.sizeDelta = {300, 60};
    });
    return object->AddWith<vorrel::Text>([](vorrel::Text& text) {
        text.fontSize = 40;
        text.alignment = vorrel::TextAlign::MiddleCenter;
    });
}

void BuildTugofWarHud(TugofWarModeManager& manager) {
    auto* window = BuildHud<Kavo::Game::TugofWarModeWindow>("TugofWarModeWindow");
    Transform& view = window->gameNode->transform;
    // The touch pad is an area only: it gets a rectangle but no image, text or button.
    GameObject* touchPad = vorrel::CreateObject("touchPad", &view);
    touchPad->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        box.anchoredPosition = {-700, -300};
        box.sizeDelta = {300, 300};
    });
    window->touchPad = touchPad;
    window->moveBtn = &Kavo::Game::AddButton(view, "moveBtn", "Move", {560, -340})->gameObject();
    // The jump button is looked up by name among the window's children. If it is not found,
    // jumpBtn is left as it was.
    if (Transform* jump = view.Find(Kavo::Game::kJumpButtonName)) window->jumpBtn = &jump->Owner();

    GameObject* score = vorrel::CreateObject("scoreRect", &view);
    score->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        box.anchoredPosition = {0, 380};
        box.sizeDelta = {700, 80};
    });
    manager.scoreRect = score;
    // Labels 300 wide at -200 and 200 cover -350 to -50 and 50 to 350, which just fills the 700
    // wide score rectangle and leaves 100 between them.
    manager.mineTeamScore = AddLabel(score->transform, "mineTeamScore", {-200, 0});
    manager.opponentTeamScore = AddLabel(score->transform, "opponentTeamScore", {200, 0});
}

void BuildCamera(GameObject& root) {
    root.tag = vorrel::kMainCameraTag;
    root.Add<vorrel::Camera>();
}

/// A target: the button the player taps, and its ring.
void BuildCircle(GameObject& root) {
    auto* box = root.AddWith<vorrel::RectBox>([](vorrel::RectBox& b) { b.sizeDelta = {120, 120}; });
    auto* button = root.Add<vorrel::Button>();
    GameObject* ring = vorrel::CreateObject("Circle", &root.transform);
    auto* ringBox = ring->AddWith<vorrel::RectBox>([](vorrel::RectBox& b) { b.sizeDelta = {120, 120}; });
    // The ring's rectangle is as large as the button's, so at scale 1 the two match. A start scale
    // of 2, for example, would make the ring 240 wide round a button of 120.
    const float start = TugofWarArena::RingStartScale;
    ring->transform.SetLocalScale({start, start, start});
    // Added last, because the item needs the button and both rectangles. The lambda captures them
    // by reference, so it has to run before BuildCircle returns.
    root.AddWith<Kavo::Game::CirclePrefabItem>([&](Kavo::Game::CirclePrefabItem& item) {
        item.itemBtn = button;
        item.circle = ringBox;
        item.mRectTransform = box;
    });
}

void RegisterTemplatesAndClips() {
    vorrel::Resources::RegisterTemplate(TugofWarModeManager::CameraTemplate, BuildCamera);
    vorrel::Resources::RegisterTemplate(kTugofWarCircle, BuildCircle);
    // The path serves both as the resource key and as the clip's own name.
    for (const char* path : {TugofWarModeManager::HitSound, TugofWarModeManager::MissSound})
        vorrel::Resources::Register(path, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{path, kClipLength}));
}

}  // namespace

void BuildTugofWarScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("TugofWarModeManager");
    managerObject->Add<vorrel::net::NetView>()->SetViewId(TugofWarModeManager::ViewId);
    auto* manager = managerObject->Add<TugofWarModeManager>();
    const Vector3 centre = manager->waitingRoomCenter;
    // The returned door pointers are not kept; the doors can still be found as LeftDoor and
    // RightDoor under WaitingRoom.
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kDoorHalfWidth);
    // The slab is 90 by 90 with its top at height 0, so CenterPos.y is also the platform's height
    // over the pit floor.
    AddBlock(&level->transform, "PitFloor", {0, -0.5f, 0}, {kPitHalfSize * 2, 1, kPitHalfSize * 2});
    BuildPlatform(&level->transform, *manager);

    manager->audioSource = managerObject->Add<vorrel::AudioSource>();
    // This load and the template load below rely on RegisterTugofWarScene having registered both
    // paths.
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    manager->circlePrefab = vorrel::Resources::LoadTemplate(kTugofWarCircle);
    BuildTugofWarHud(*manager);
}

void RegisterTugofWarScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The scene is registered last, so once it can be found by name, the clips and templates
        // its builder loads are already there.
        RegisterCharacterTemplates();
        RegisterLevelClips();
        RegisterTemplatesAndClips();
        vorrel::SceneRegistry::Register(kTugofWarScene, BuildTugofWarScene);
    });
}

}  // namespace Kavo::Scenes
