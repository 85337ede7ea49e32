// The pieces every mode's level is built from: solid blocks, floors and walls, the waiting room
// with its doors, the finish line, the fall zone under a course, the "Hud" canvas with the
// mode's window and the chat, and the get-ready call. A mode's scene builder lays its level out of these.
#pragma once

#include <span>
#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "game/ui/hud/mode_window_layout.h"

namespace Kavo::Scenes {

/// The get-ready clip every round plays as its start countdown begins, by resource path.
constexpr const char* kGetReadyClip = "Audio/GetReady";
/// Registers the clips every level uses; calling it again does nothing new.
void RegisterLevelClips();

/// Height and thickness of walls.
constexpr float kWallHeight = 4;
constexpr float kWallThickness = 0.5f;

/// A solid box centred at `centre` (under `parent`, in its space).
vorrel::GameObject* AddBlock(vorrel::Transform* parent, std::string name, vorrel::Vector3 centre, vorrel::Vector3 size);
/// The floor of a stretch at height 0, from `zMin` to `zMax`, `halfWidth` either side of x = 0.
void AddFloor(vorrel::Transform* parent, std::string name, float zMin, float zMax, float halfWidth);
/// A wall along z at x, from `zMin` to `zMax`.
void AddSideWall(vorrel::Transform* parent, std::string name, float x, float zMin, float zMax);
/// A wall across the course at z, from `xMin` to `xMax`.
void AddCrossWall(vorrel::Transform* parent, std::string name, float z, float xMin, float xMax);

/// One piece of a course that runs along +z: a block from zMin to zMax, centred across at x,
/// with its top at `top`. A course is its pieces in running order.
struct CoursePiece {
    float zMin, zMax;
    float x;
    float halfWidth;
    float top;
};
/// Lays the pieces out as solid blocks a metre deep, named after `name` and their number.
void AddCoursePieces(vorrel::Transform* parent, const std::string& name, std::span<const CoursePiece> pieces);

struct WaitingRoom {
    vorrel::GameObject* leftDoor;
    vorrel::GameObject* rightDoor;
};

/// The room round `centre`, `halfSize` either way, open towards +z through two doors in its front
/// wall at `frontZ`; each door closes one half of an opening `doorHalfWidth` either side of the
/// centre line.
WaitingRoom BuildWaitingRoom(vorrel::Transform* parent, vorrel::Vector3 centre, float halfSize, float frontZ,
                             float doorHalfWidth);

/// The finish line: a trigger across the course at z, `halfWidth` either side.
vorrel::GameObject* AddFinishLine(vorrel::Transform* parent, float z, float halfWidth);
/// A fall zone: a trigger box centred at `centre`, where a player who drops into it is out.
vorrel::GameObject* AddFallZone(vorrel::Transform* parent, vorrel::Vector3 centre, vorrel::Vector3 size);

/// The "Hud" canvas with the mode's window of type W (named after the type's name) and the chat.
template <class W>
W* BuildHud(std::string windowName);

namespace detail {
vorrel::Transform& AddHudCanvas();
void AddChat(vorrel::Transform& canvas);
}  // namespace detail

template <class W>
W* BuildHud(std::string windowName) {
    vorrel::Transform& canvas = detail::AddHudCanvas();
    W* window = Kavo::Game::AddModeWindow<W>(canvas, std::move(windowName));
    detail::AddChat(canvas);
    return window;
}

}  // namespace Kavo::Scenes
