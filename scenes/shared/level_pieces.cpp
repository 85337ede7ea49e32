/*
 * Turns level measurements, given as edges and half widths, into box colliders, which need centres
 * and sizes. Solid pieces go through AddBlock: floors, walls, door leaves and course pieces differ
 * only in the sums they do first. The finish line and the fall zone go through AddTrigger and then
 * get the game component that gives them their meaning. Positions are local to the parent, so a
 * group such as the waiting room moves as one with its parent object.
 */
#include "scenes/shared/level_pieces.h"

#include <memory>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "game/modes/shared/fall_zone.h"
#include "game/modes/shared/finish_line.h"
#include "game/network/chat_ui_layout.h"

namespace Kavo::Scenes {

using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector3;

namespace {

/// Seconds of the get-ready clip at pitch 1.
constexpr float kGetReadyLength = 1.5f;

/// A door hinged at `hinge`; its leaf reaches `direction` (+1 or -1) along x when closed.
GameObject* AddDoor(Transform* parent, std::string name, Vector3 hinge, float direction, float width) {
    // The door object stands on the hinge and its leaf hangs half a width to one side, so turning
    // the door object swings the leaf about its edge. With direction -1 and width 4 the leaf is
    // centred at x = -2 and reaches from 0 to -4.
    GameObject* door = vorrel::CreateObject(std::move(name), parent);
    door->transform.SetLocalPosition(hinge);
    AddBlock(&door->transform, "Leaf", {direction * width / 2, kWallHeight / 2, 0}, {width, kWallHeight, kWallThickness});
    return door;
}

GameObject* AddTrigger(Transform* parent, std::string name, Vector3 centre, Vector3 size) {
    GameObject* object = vorrel::CreateObject(std::move(name), parent);
    object->transform.SetLocalPosition(centre);
    auto* trigger = object->Add<vorrel::BoxCollider>();
    trigger->SetSize(size);
    // A trigger reports overlaps without blocking, so players can pass through it.
    trigger->SetIsTrigger(true);
    return object;
}

}  // namespace

void RegisterLevelClips() {
    static std::once_flag once;
    // If the registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        vorrel::Resources::Register(kGetReadyClip,
                                    std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"GetReady", kGetReadyLength}));
    });
}

GameObject* AddBlock(Transform* parent, std::string name, Vector3 centre, Vector3 size) {
    GameObject* block = vorrel::CreateObject(std::move(name), parent);
    block->transform.SetLocalPosition(centre);
    block->Add<vorrel::BoxCollider>()->SetSize(size);
    return block;
}

void AddCoursePieces(Transform* parent, const std::string& name, std::span<const CoursePiece> pieces) {
    // Each block is centred half its depth below top, which makes top the surface players run on.
    // A piece with zMin 10, zMax 16 and top 2 is centred at height 1.5 and z = 13 and is 6 long.
    // Numbering starts at 0.
    constexpr float depth = 1;
    int n = 0;
    for (const CoursePiece& piece : pieces)
        AddBlock(parent, name + std::to_string(n++), {piece.x, piece.top - depth / 2, (piece.zMin + piece.zMax) / 2},
                 {piece.halfWidth * 2, depth, piece.zMax - piece.zMin});
}

void AddFloor(Transform* parent, std::string name, float zMin, float zMax, float halfWidth) {
    AddBlock(parent, std::move(name), {0, -0.5f, (zMin + zMax) / 2}, {halfWidth * 2, 1, zMax - zMin});
}

void AddSideWall(Transform* parent, std::string name, float x, float zMin, float zMax) {
    AddBlock(parent, std::move(name), {x, kWallHeight / 2, (zMin + zMax) / 2}, {kWallThickness, kWallHeight, zMax - zMin});
}

void AddCrossWall(Transform* parent, std::string name, float z, float xMin, float xMax) {
    AddBlock(parent, std::move(name), {(xMin + xMax) / 2, kWallHeight / 2, z}, {xMax - xMin, kWallHeight, kWallThickness});
}

// With centre.x 0, halfSize 13 and doorHalfWidth 4, the front walls run from -13 to -4 and from 4
// to 13, and the doors, hinged at -4 and 4, meet at x = 0. doorHalfWidth has to stay below
// halfSize, or the front walls have no width left. frontZ sets how far the floor and side walls
// run, while the back wall stays halfSize behind the centre.
WaitingRoom BuildWaitingRoom(Transform* parent, Vector3 centre, float halfSize, float frontZ, float doorHalfWidth) {
    GameObject* room = vorrel::CreateObject("WaitingRoom", parent);
    Transform* t = &room->transform;
    const float back = centre.z - halfSize;
    AddFloor(t, "Floor", back, frontZ, halfSize);
    AddSideWall(t, "LeftWall", centre.x - halfSize, back, frontZ);
    AddSideWall(t, "RightWall", centre.x + halfSize, back, frontZ);
    AddCrossWall(t, "BackWall", back, centre.x - halfSize, centre.x + halfSize);
    AddCrossWall(t, "FrontWallLeft", frontZ, centre.x - halfSize, centre.x - doorHalfWidth);
    AddCrossWall(t, "FrontWallRight", frontZ, centre.x + doorHalfWidth, centre.x + halfSize);
    return {AddDoor(t, "LeftDoor", {centre.x - doorHalfWidth, 0, frontZ}, 1, doorHalfWidth),
            AddDoor(t, "RightDoor", {centre.x + doorHalfWidth, 0, frontZ}, -1, doorHalfWidth)};
}

GameObject* AddFinishLine(Transform* parent, float z, float halfWidth) {
    // Centred at half the wall height, the trigger reaches from the floor at 0 up to 4, the height
    // of the walls.
    GameObject* finish = AddTrigger(parent, "FinishLine", {0, kWallHeight / 2, z}, {halfWidth * 2, kWallHeight, 1});
    finish->Add<Kavo::Game::FinishLine>();
    return finish;
}

GameObject* AddFallZone(Transform* parent, Vector3 centre, Vector3 size) {
    GameObject* zone = AddTrigger(parent, "FallZone", centre, size);
    zone->Add<Kavo::Game::FallZone>();
    return zone;
}

namespace detail {

// BuildHud calls this first, then adds the mode's window and last the chat, all under the
// transform returned here.
Transform& AddHudCanvas() {
    GameObject* hud = vorrel::CreateObject("Hud");
    hud->Add<vorrel::Canvas>();
    return hud->transform;
}

void AddChat(Transform& canvas) { Kavo::Game::AddChatUI(canvas); }

}  // namespace detail

}  // namespace Kavo::Scenes
