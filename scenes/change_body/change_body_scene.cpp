/*
 * Builds the disguise scene from a list of six shapes that serves both the scenery and the
 * disguises. Registration, once per process, stores one body template per shape; the scene builder
 * then instantiates those templates as props in a walled arena and hands the same templates to the
 * manager as disguises. A shape's index ties its name, its size, its template path and its
 * disguise number together, so the lists must stay in the same order. The HUD is built last and
 * gives its attack button to the manager.
 */
#include "scenes/change_body/change_body_scene.h"

#include <mutex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"
#include "game/core/game_manager.h"
#include "game/modes/change_body/change_body_mode_manager.h"
#include "game/modes/change_body/change_body_mode_window.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::ChangeBodyManage;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 10;
constexpr float kDoorHalfWidth = 3;
/// The size of each shape, in the order of ChangeBodyArena::Shapes.
constexpr Vector3 kShapeSizes[6] = {{1, 1, 1}, {0.8f, 1.2f, 0.8f}, {1.4f, 1, 1.4f},
                                    {1.2f, 0.8f, 1}, {0.4f, 2, 0.4f}, {0.7f, 1.1f, 0.7f}};

// Registration, props and disguises all get their path here, so shape 0 is
// "Prefabs/ChangeBody/Crate" for each of them. The index is not checked and must be 0 to 5.
std::string BodyPath(int shape) { return std::string("Prefabs/ChangeBody/") + ChangeBodyArena::Shapes[shape]; }

/// A prop's body standing on the ground: as a disguise, and as scenery.
void BuildBody(GameObject& root, int shape) {
    const Vector3 size = kShapeSizes[shape];
    root.AddWith<vorrel::BoxCollider>([&](vorrel::BoxCollider& box) {
        box.SetSize(size);
        // Raising the box by half its height puts the root's origin at the body's foot, so a prop
        // placed at y = 0 stands on the floor. The Lamp, 2 high, is centred at 1.
        box.SetCenter({0, size.y / 2, 0});
    });
}

void BuildArena(Transform* level) {
    GameObject* arena = vorrel::CreateObject("Arena", level);
    Transform* t = &arena->transform;
    using A = ChangeBodyArena;
    const Vector3 centre{(A::MinX + A::MaxX) / 2, 0, (A::MinZ + A::MaxZ) / 2};
    const float width = A::MaxX - A::MinX, depth = A::MaxZ - A::MinZ;
    // The floor reaches one wall thickness past the inner faces on every side, so the walls stand
    // on it. The arena inside is 34 by 32, centred on x = 1.5, z = 1746.
    AddBlock(t, "Floor", {centre.x, -0.5f, centre.z}, {width + 2 * kWallThickness, 1, depth + 2 * kWallThickness});
    // Blocks are placed by their centres, so each wall moves out by half its thickness to leave
    // its inner face exactly on the arena's limit.
    const float halfWall = kWallThickness / 2;
    AddBlock(t, "WallLeft", {A::MinX - halfWall, kWallHeight / 2, centre.z}, {kWallThickness, kWallHeight, depth});
    AddBlock(t, "WallRight", {A::MaxX + halfWall, kWallHeight / 2, centre.z}, {kWallThickness, kWallHeight, depth});
    AddBlock(t, "WallBack", {centre.x, kWallHeight / 2, A::MinZ - halfWall}, {width, kWallHeight, kWallThickness});
    AddBlock(t, "WallFar", {centre.x, kWallHeight / 2, A::MaxZ + halfWall}, {width, kWallHeight, kWallThickness});

    // Props on a loose grid beyond the start line, the shapes mixed so every corner has each.
    GameObject* props = vorrel::CreateObject("Props", t);
    const int count = 6 * A::PropsPerShape;
    constexpr int kColumns = 6;
    for (int i = 0; i < count; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        // The shift of two per row keeps each shape once in every row of six while moving it to
        // another column in the next row. Prop 8 is in row 1, column 2, and gets shape (8 + 2) % 6
        // = 4, the Lamp.
        const int shape = (i + 2 * row) % 6;
        // The jitter comes from the index, not from a random source, so every client lays out the
        // same props. It runs from 0 to 1.35 on each axis, which keeps the last column at or below
        // x = 15.85 and the last row at or below z = 1760.35, inside the walls.
        const float jitterX = static_cast<float>((i * 37) % 10) * 0.15f;
        const float jitterZ = static_cast<float>((i * 53) % 10) * 0.15f;
        GameObject* prop = vorrel::Resources::Instantiate(BodyPath(shape), &props->transform);
        prop->transform.SetPosition({A::MinX + 2.5f + static_cast<float>(column) * 5.5f + jitterX, 0,
                                     A::MinZ + 7 + static_cast<float>(row) * 5.5f + jitterZ});
    }
}

void BuildChangeBodyHud(ChangeBodyManage& manager) {
    auto* window = BuildHud<Kavo::Game::ChangeBodyModeWindow>("ChangeBodyModeWindow");
    Transform& view = window->gameNode->transform;
    vorrel::Button* attack = Kavo::Game::AddButton(view, "attackButton", "Attack", {560, -340});
    attack->onClick.Add([window] { window->OnAttackPressed(); });
    manager.attackButton = &attack->gameObject();
    GameObject* move = vorrel::CreateObject("moveBtn", &view);
    move->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        box.anchoredPosition = {-700, -300};
        box.sizeDelta = {300, 300};
    });
    window->moveBtn = move;
}

void RegisterBodies() {
    // The shape is captured by value, so each template keeps its own number after the loop has
    // ended.
    for (int shape = 0; shape < 6; ++shape)
        vorrel::Resources::RegisterTemplate(BodyPath(shape), [shape](GameObject& root) { BuildBody(root, shape); });
}

}  // namespace

int ChangeBodyArena::ShapeOf(std::string_view name) {
    for (int shape = 0; shape < 6; ++shape)
        if (name == Shapes[shape]) return shape;
    return -1;
}

void BuildChangeBodyScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    auto* manager = vorrel::CreateObject("ChangeBodyManage")->Add<ChangeBodyManage>();
    const Vector3 centre = manager->waitingRoomCenter;
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kDoorHalfWidth);
    BuildArena(&level->transform);
    // A disguise number is a position in this list, so the templates are added in shape order.
    // BodyCount must not exceed the six registered shapes.
    for (int shape = 0; shape < Kavo::Game::ChangeBodyManage::BodyCount; ++shape)
        manager->transformObj.push_back(vorrel::Resources::LoadTemplate(BodyPath(shape)));
    BuildChangeBodyHud(*manager);
}

void RegisterChangeBodyScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterBodies();
        vorrel::SceneRegistry::Register(kChangeBodyScene, BuildChangeBodyScene);
    });
}

}  // namespace Kavo::Scenes
