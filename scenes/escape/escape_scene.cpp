#include "scenes/escape/escape_scene.h"

#include <mutex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/core/game_manager.h"
#include "game/modes/escape/endline9_logic.h"
#include "game/modes/escape/escape_manage.h"
#include "game/modes/escape/escape_mode_window.h"
#include "game/ui/hud/mode_window_layout.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::EscapeManage;
using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

constexpr float kX = EscapeCourse::CourseX;

/// `count` steps of `rise` each, a metre deep, from `zMin` up from `top`.
void AddStairs(std::vector<CoursePiece>& pieces, float zMin, int count, float top, float rise, float halfWidth) {
    for (int i = 0; i < count; ++i) {
        const float z = zMin + static_cast<float>(i);
        pieces.push_back({z, z + 1, kX, halfWidth, top + rise * static_cast<float>(i + 1)});
    }
}

// The climb, start to finish: 14 metres up over some 130. Steps rise 0.25 m and are walked,
// ledges rise 0.8 m and want a jump, the gaps are 2 to 2.5 m; the beam is 0.8 m wide. A good
// climber is at the top in about half a minute, long before the magma, which rises a metre every
// four seconds; whoever stands still at the start is caught in four.
const std::vector<CoursePiece>& Climb() {
    static const std::vector<CoursePiece> pieces = [] {
        std::vector<CoursePiece> p;
        p.push_back({-62, -45, kX, 6, 0});              // the start, behind the wall
        AddStairs(p, -45, 8, 0, 0.25f, 3);              // up to 2 m
        p.push_back({-37, -30, kX, 3, 2});
        p.push_back({-30, -27, kX, 3, 2.8f});           // three ledges
        p.push_back({-27, -24, kX, 3, 3.6f});
        p.push_back({-24, -21, kX, 3, 4.4f});
        p.push_back({-21, -14, kX, 3, 4.4f});
        p.push_back({-12, -8, kX, 2, 4.4f});            // two gaps
        p.push_back({-6, -2, kX, 2, 4.4f});
        AddStairs(p, -2, 8, 4.4f, 0.25f, 2);            // up to 6.4 m
        p.push_back({6, 16, kX, 0.4f, 6.4f});           // the beam
        p.push_back({16, 22, kX, 3, 6.4f});
        p.push_back({22, 25, kX, 3, 7.2f});             // four ledges
        p.push_back({25, 28, kX, 3, 8.0f});
        p.push_back({28, 31, kX, 3, 8.8f});
        p.push_back({31, 34, kX, 3, 9.6f});
        p.push_back({34, 40, kX, 3, 9.6f});
        AddStairs(p, 40, 8, 9.6f, 0.25f, 3);            // up to 11.6 m
        p.push_back({50.5f, 56, kX, 2, 11.6f});         // over a gap
        p.push_back({56, 59, kX, 2, 12.4f});            // three ledges
        p.push_back({59, 62, kX, 2, 13.2f});
        p.push_back({62, 65, kX, 2, 14.0f});
        p.push_back({65, 80, kX, 5, 14.0f});            // the top, with the finish and its room
        return p;
    }();
    return pieces;
}

constexpr float kWaitingRoomHalfSize = 10;
constexpr float kDoorHalfWidth = 3;
const vorrel::Color kMagmaColor{1, 0.35f, 0.05f, 1};

void BuildClimb(Transform* level, EscapeManage& manager) {
    GameObject* course = vorrel::CreateObject("Course", level);
    Transform* t = &course->transform;
    const std::vector<CoursePiece>& pieces = Climb();
    AddCoursePieces(t, "Piece", pieces);
    const CoursePiece& start = pieces.front();
    const CoursePiece& top = pieces.back();
    // Whoever falls off lands on the ground, level with the start, where the magma comes first.
    const float length = top.zMax - start.zMin + 10;
    const float middle = (start.zMin + top.zMax) / 2;
    AddBlock(t, "Ground", {kX, -0.5f, middle}, {40, 1, length});
    AddBlock(t, "BackWall", {kX, kWallHeight / 2, start.zMin}, {start.halfWidth * 2, kWallHeight, kWallThickness});
    manager.wall = AddBlock(t, "wall", {kX, kWallHeight / 2, EscapeCourse::WallZ}, {start.halfWidth * 2, kWallHeight, kWallThickness});

    GameObject* high = vorrel::CreateObject("Top", t);
    high->transform.SetLocalPosition({kX, top.top, 0});
    Transform* h = &high->transform;
    AddFinishLine(h, EscapeCourse::FinishLineZ, top.halfWidth)->name = "EndlineHandler";
    AddBlock(h, "FinishRoomEnd", {0, kWallHeight / 2, top.zMax}, {top.halfWidth * 2, kWallHeight, kWallThickness});
    GameObject* gate = AddBlock(h, "Gate", {0, kWallHeight / 2, EscapeCourse::GateZ}, {top.halfWidth * 2, kWallHeight, kWallThickness});
    GameObject* gateLine = vorrel::CreateObject("Endline9Logic", h);
    gateLine->transform.SetLocalPosition({0, kWallHeight / 2, EscapeCourse::GateZ});
    gateLine->AddWith<vorrel::BoxCollider>([&](vorrel::BoxCollider& box) {
        box.SetSize({top.halfWidth * 2, kWallHeight, EscapeCourse::GateTriggerDepth});
        box.SetIsTrigger(true);
    });
    gateLine->Add<Kavo::Game::Endline9Logic>()->wall = gate;

    GameObject* magma = vorrel::CreateObject("Magma", level);
    magma->transform.SetPosition({kX, EscapeCourse::MagmaStartHeight, middle});
    magma->transform.SetLocalScale({40, 0.1f, length});
    magma->Add<vorrel::Renderer>()->SetSharedMaterial(std::make_shared<vorrel::Material>("Magma", kMagmaColor));
    manager.magma = magma;
}

void BuildEscapeHud() {
    auto* window = BuildHud<Kavo::Game::EscapeModeWindow>("EscapeModeWindow");
    window->moveBtn = &Kavo::Game::AddButton(window->gameNode->transform, "moveBtn", "Move", {-760, -160})->gameObject();
}

}  // namespace

std::span<const CoursePiece> EscapeCourse::Pieces() { return Climb(); }

void BuildEscapeScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    auto* manager = vorrel::CreateObject("EscapeManage")->Add<EscapeManage>();
    const Vector3 centre = manager->waitingRoomCenter;
    BuildWaitingRoom(&level->transform, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kDoorHalfWidth);
    BuildClimb(&level->transform, *manager);
    BuildEscapeHud();
}

void RegisterEscapeScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        vorrel::SceneRegistry::Register(kEscapeScene, BuildEscapeScene);
    });
}

}  // namespace Kavo::Scenes
