/*
 * Lays out the arena of the knife round and registers the function that does so under the scene's
 * name. The mode manager is made early because it is the state the builders share: its waiting
 * room centre is read, then its terrain list and its list of entry points are filled. The field,
 * the knife and the entry points all hang under one level object and take their measures from
 * VorrelField, so a change there moves them together. The HUD comes last and touches none of the
 * level.
 */
#include "scenes/vorrel/vorrel_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "game/core/game_manager.h"
#include "game/modes/vorrel/knife_trigger.h"
#include "game/modes/vorrel/rotate_object_adjust.h"
#include "game/modes/vorrel/vorrel_mode_manager.h"
#include "game/modes/vorrel/vorrel_mode_window.h"
#include "game/ui/hud/mode_window_layout.h"
#include "game/ui/screen/common_uv_animation.h"
#include "game/ui/screen/ui_adapter.h"
#include "net/client/net_view.h"
#include "net/client/transform_sync.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::VorrelModeManager;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 13;
constexpr float kPieceThickness = 1;
// Two tones laid out like a chessboard, so that neighbouring pieces tell apart.
constexpr vorrel::Color kLightPiece{0.85f, 0.75f, 0.55f, 1};
constexpr vorrel::Color kDarkPiece{0.55f, 0.45f, 0.3f, 1};

// The index goes into the object's name and is also the piece's place in the manager's terrain
// list. Each piece gets a material of its own, so recolouring one leaves its neighbours alone.
GameObject* AddPiece(Transform* parent, int index, Vector3 centre, vorrel::Color color) {
    GameObject* piece = AddBlock(parent, "Terrain" + std::to_string(index), centre,
                                 {VorrelField::PieceSize, kPieceThickness, VorrelField::PieceSize});
    piece->Add<vorrel::Renderer>()->SetSharedMaterial(std::make_shared<vorrel::Material>("VorrelTerrain", color));
    return piece;
}

/// The field's pieces in rows from -z to +z, the hub in the middle cell, and the fence round it.
void BuildField(Transform* parent, VorrelModeManager& manager) {
    GameObject* field = vorrel::CreateObject("Field", parent);
    Transform* t = &field->transform;
    // With 5 pieces a side the middle is 2, so columns 0 to 4 lie at offsets -2 to 2 and their
    // centres at -12 to 12. This centring needs an odd number of pieces.
    const int middle = VorrelField::PiecesPerSide / 2;
    for (int row = 0; row < VorrelField::PiecesPerSide; ++row)
        for (int column = 0; column < VorrelField::PiecesPerSide; ++column) {
            // Half a thickness below zero puts the top of every piece at y = 0, the ground level
            // the blade and the entry points are measured from.
            const Vector3 centre{(column - middle) * VorrelField::PieceSize, -kPieceThickness / 2,
                                 (row - middle) * VorrelField::PieceSize};
            if (row == middle && column == middle) continue;
            // Taken from the list and not from row and column, so the numbers run from 0 to 23
            // with no hole where the hub's cell was skipped.
            const int index = static_cast<int>(manager.terrains.size());
            manager.terrains.push_back(AddPiece(t, index, centre, (row + column) % 2 ? kDarkPiece : kLightPiece));
        }
    // Twice 3 is 6, one whole piece, so the hub fills exactly the cell the loop left out.
    const float hubSize = VorrelField::HubHalfSize * 2;
    AddBlock(t, "KnifeHub", {0, kWallHeight / 2, 0}, {hubSize, kWallHeight, hubSize});
    const float half = VorrelField::HalfWidth;
    AddSideWall(t, "LeftFence", -half, -half, half);
    AddSideWall(t, "RightFence", half, -half, half);
    AddCrossWall(t, "BackFence", -half, -half, half);
    AddCrossWall(t, "FrontFence", half, -half, half);
    // Only under the field: the waiting room has no pit.
    AddFallZone(t, {0, -VorrelField::PitDepth, 0}, {half * 2, 2, half * 2});
    AddFloor(t, "PitFloor", -half, half, half);
    // Lowers the floor by name to y = -8, two units below the centre of the fall zone at -6. The
    // lookup must succeed, so the name has to stay the same as in the line above.
    t->Find("PitFloor")->SetLocalPosition({0, -VorrelField::PitDepth - 2, 0});
}

/// The knife: a networked object of the room, turned by the master and streamed to the others.
void BuildKnife(Transform* parent) {
    auto& world = vorrel::ClientContext::Current()->world;
    // The knife and its blade are put together between this call and EndBuild; parts added later
    // belong inside the pair, and no path may leave before it is closed.
    world.BeginBuild();
    GameObject* knife = vorrel::CreateObject("Knife", parent);
    knife->transform.SetEulerAngles({0, VorrelField::BladeStartYaw, 0});
    // A fixed number, since every client builds its own knife and the views must agree on which
    // object they stand for.
    knife->Add<vorrel::net::NetView>()->SetViewId(VorrelField::KnifeViewId);
    // The knife turns on the spot, so its position is never worth sending.
    knife->AddWith<vorrel::net::NetTransformSync>([](vorrel::net::NetTransformSync& sync) { sync.syncPosition = false; });
    knife->Add<Kavo::Game::RotateObjectAdjust>();
    GameObject* blade = vorrel::CreateObject("Blade", &knife->transform);
    const float length = VorrelField::BladeEnd - VorrelField::BladeStart;
    const float height = VorrelField::BladeTop - VorrelField::BladeBottom;
    // The box is placed by its middle: the blade runs from 3 to 22, so it is 19 long with its
    // middle at x = 12.5, and from 0.1 to 0.9 in height, with its middle at y = 0.5. As a child of
    // the knife it swings round the hub when the knife turns.
    blade->transform.SetLocalPosition({VorrelField::BladeStart + length / 2, VorrelField::BladeBottom + height / 2, 0});
    auto* trigger = blade->Add<vorrel::BoxCollider>();
    trigger->SetSize({length, height, VorrelField::BladeThickness});
    trigger->SetIsTrigger(true);
    blade->Add<Kavo::Game::VorrelModeKnifeTrigger>();
    world.EndBuild();
}

/// Entry points on the corner pieces, a quarter of a turn apart.
void BuildEntryPoints(Transform* parent, VorrelModeManager& manager) {
    const float d = VorrelField::EntryDistance;
    // With a distance of 12 these are the centres of the corner pieces, two cells of 6 from the
    // middle. Neighbours in the list are neighbours on the field.
    const Vector3 points[] = {{d, 0, d}, {-d, 0, d}, {-d, 0, -d}, {d, 0, -d}};
    int index = 0;
    for (const Vector3& point : points) {
        GameObject* entry = vorrel::CreateObject("EntryPoint" + std::to_string(index++), parent);
        entry->transform.SetLocalPosition(point + Vector3{0, 0.2f, 0});
        manager.repawnsPosObjs.push_back(entry);
    }
}

// Relies on BuildHud having filled in the window's survivor count and time node, which are handed
// to the adapter below.
void BuildVorrelHud() {
    auto* window = BuildHud<Kavo::Game::VorrelModeWindow>("VorrelModeWindow");
    Transform& view = window->gameNode->transform;
    // A warning stripe scrolls under the remaining time.
    GameObject* stripe = vorrel::CreateObject("KnifeStripe", &view);
    stripe->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        box.anchoredPosition = {0, 430};
        box.sizeDelta = {300, 12};
    });
    stripe->AddWith<vorrel::Image>([](vorrel::Image& image) {
        image.material = std::make_shared<vorrel::Material>("KnifeStripe");
    });
    stripe->AddWith<Kavo::Game::CommonUVAnimation>([](Kavo::Game::CommonUVAnimation& scroll) { scroll.SpeedY = 0; });

    // Both buttons are optional: one that the layout lacks is simply not tagged.
    if (Transform* home = view.Find("backHomeBtn")) home->Owner().tag = Kavo::Game::UIAdapter::TopRightTag;
    if (Transform* jump = view.Find(Kavo::Game::kJumpButtonName)) jump->Owner().tag = Kavo::Game::UIAdapter::BottomRightTag;
    auto* adapter = window->gameObject().Add<Kavo::Game::UIAdapter>(true, false);
    adapter->topLeftNodeObjList = {&window->survivorNum->gameObject()};
    adapter->topNodeObjList = {window->leftTimeNode, stripe};
}

}  // namespace

void BuildVorrelScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("VorrelModeManager");
    auto* manager = managerObject->Add<VorrelModeManager>();
    // Read from the manager so that the room stands where the mode's own code expects it.
    const Vector3 centre = manager->waitingRoomCenter;
    // Players are sent into the arena: the room's doors stay shut.
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kWaitingRoomHalfSize / 4);
    BuildField(&level->transform, *manager);
    BuildKnife(&level->transform);
    BuildEntryPoints(&level->transform, *manager);
    BuildVorrelHud();
}

// The flag is shared by all threads of the process, so callers racing here wait until the one
// registration is complete.
void RegisterVorrelScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        vorrel::SceneRegistry::Register(kVorrelScene, BuildVorrelScene);
    });
}

}  // namespace Kavo::Scenes
