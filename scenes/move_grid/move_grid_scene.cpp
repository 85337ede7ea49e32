/*
 * Lays out a closed waiting room, a raised square of 64 tiles with a start box on its near edge, a
 * ground far below and the HUD, and ties them to one MoveGridManage. RegisterMoveGridScene has to
 * run first: it puts the materials under their resource paths and links BuildMoveGridScene to the
 * scene's name. The build then creates the manager before the geometry, because the room's centre
 * is read from it and the later steps store their objects in its fields. Grid, start box and
 * ground take their places from MoveGridField, so they move together.
 */
#include "scenes/move_grid/move_grid_scene.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/modes/move_grid/move_grid_manage.h"
#include "game/modes/move_grid/move_grid_mode_window.h"
#include "game/ui/hud/mode_window_layout.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::MoveGridManage;
using vorrel::Color;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kWaitingRoomHalfSize = 10;
constexpr const char* kTileMaterial = "Materials/map9Tile";
// The colours' tiles and the hint's tints: each tint plainly heads for its tiles' colour.
constexpr Color kRed{0.9f, 0.2f, 0.2f, 1}, kBlue{0.2f, 0.4f, 0.95f, 1}, kGreen{0.2f, 0.8f, 0.3f, 1},
    kYellow{0.95f, 0.85f, 0.2f, 1};
constexpr Color kTile{0.7f, 0.7f, 0.7f, 1};

/// The tiles in rows from the near edge, as direct children of the grid's root.
GameObject* BuildGrid(Transform* parent) {
    GameObject* cube = vorrel::CreateObject("cube", parent);
    auto material = vorrel::Resources::Load<vorrel::Material>(kTileMaterial);
    const float s = MoveGridField::TileSize;
    for (int row = 0; row < MoveGridField::TilesPerSide; ++row)
        for (int column = 0; column < MoveGridField::TilesPerSide; ++column) {
            // Centres lie half a tile in from the edges, and half a thickness down so that the
            // tops end at Height. Row 2, column 3 gives x = -12 + 3.5 * 3 = -1.5, y = 14 - 0.25 =
            // 13.75 and z = -42 + 2.5 * 3 = -34.5.
            const Vector3 centre{-MoveGridField::HalfWidth + (column + 0.5f) * s,
                                 MoveGridField::Height - MoveGridField::TileThickness / 2,
                                 MoveGridField::NearZ + (row + 0.5f) * s};
            // Numbers run along x first, then away from the near edge: row 2, column 3 is Tile19,
            // the last one Tile63.
            GameObject* tile = AddBlock(&cube->transform, "Tile" + std::to_string(row * MoveGridField::TilesPerSide + column),
                                        centre, {MoveGridField::TileSize, MoveGridField::TileThickness, MoveGridField::TileSize});
            tile->Add<vorrel::Renderer>()->SetSharedMaterial(material);
        }
    return cube;
}

/// The start box's back and sides, and the wall in front of it.
void BuildStart(Transform* parent, MoveGridManage& manager) {
    const float half = MoveGridField::StartBoxHalfWidth;
    const float near = MoveGridField::NearZ;
    const float front = MoveGridField::StartBoxFrontZ;
    const float base = MoveGridField::Height;
    GameObject* box = vorrel::CreateObject("startBoxObj", parent);
    // The wall helpers are given no height, so the parent is lifted to the level of the tiles'
    // tops instead.
    box->transform.SetLocalPosition({0, base, 0});
    AddCrossWall(&box->transform, "Back", near, -half, half);
    AddSideWall(&box->transform, "Left", -half, near, front);
    AddSideWall(&box->transform, "Right", half, near, front);
    manager.startBoxObj = box;
    // Kept apart from the box, so that the manager holds the front wall on its own and can treat
    // it differently from the back and sides.
    GameObject* wall = vorrel::CreateObject("wall", parent);
    wall->transform.SetLocalPosition({0, base, 0});
    AddCrossWall(&wall->transform, "Front", front, -half, half);
    manager.wall = wall;
}

// Splits the HUD between two owners: the window gets the move button, the manager the large text.
void BuildMoveGridHud(MoveGridManage& manager) {
    auto* window = BuildHud<Kavo::Game::MoveGridModeWindow>("MoveGridModeWindow");
    Transform& view = window->gameNode->transform;
    window->moveBtn = &Kavo::Game::AddButton(view, "moveBtn", "Move", {-760, -340})->gameObject();
    GameObject* digit = vorrel::CreateObject("colorTimeText", &view);
    digit->AddWith<vorrel::RectBox>([](vorrel::RectBox& box) {
        box.anchoredPosition = {0, 250};
        box.sizeDelta = {200, 200};
    });
    manager.colorTimeText = digit->AddWith<vorrel::Text>([](vorrel::Text& text) {
        text.fontSize = 160;
        text.alignment = vorrel::TextAlign::MiddleCenter;
    });
}

void RegisterMaterials() {
    const Color colors[] = {kRed, kBlue, kGreen, kYellow};
    for (int i = 0; i < 4; ++i) {
        // Paths and colours are paired by index, in the same order as changeColor1 to changeColor4
        // in the scene build; reorder one and the hint no longer fits the tiles.
        const std::string path = MoveGridManage::ColorMaterials[i];
        // The material is named after the part behind the last slash. A path without a slash keeps
        // its full name, as npos + 1 wraps round to 0.
        vorrel::Resources::Register(path, std::make_shared<vorrel::Material>(path.substr(path.rfind('/') + 1), colors[i]));
    }
    vorrel::Resources::Register(kTileMaterial, std::make_shared<vorrel::Material>("map9Tile", kTile));
}

}  // namespace

void BuildMoveGridScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    GameObject* managerObject = vorrel::CreateObject("MoveGridManage");
    auto* manager = managerObject->Add<MoveGridManage>();
    const Vector3 centre = manager->waitingRoomCenter;
    // Players are sent to the grid: the room's doors stay shut.
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kWaitingRoomHalfSize / 4);
    manager->cube = BuildGrid(&level->transform);
    BuildStart(&level->transform, *manager);
    // Far below the grid, where the fallen land.
    AddFloor(&level->transform, "Ground", MoveGridField::NearZ - 10, MoveGridField::FarZ + 10, MoveGridField::HalfWidth + 10);
    manager->changeColor1 = kRed;
    manager->changeColor2 = kBlue;
    manager->changeColor3 = kGreen;
    manager->changeColor4 = kYellow;
    BuildMoveGridHud(*manager);
}

// The flag covers this scene alone. Other scenes call RegisterCharacterTemplates as well, so that
// function must put up with repeated calls.
void RegisterMoveGridScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterMaterials();
        vorrel::SceneRegistry::Register(kMoveGridScene, BuildMoveGridScene);
    });
}

}  // namespace Kavo::Scenes
