// The scene "EscapeScene": a waiting room, and apart from it the climb away from the magma. The
// players start on a floor behind a wall; past the wall the course climbs along +z by stairs that
// are walked, ledges that are jumped, gaps, and a beam, to a platform high up with the finish line
// and, beyond it, the gate into the finish room. The magma lies just below the start and rises
// over everything while the round runs.
#pragma once

#include <span>

#include "engine/core/context.h"
#include "scenes/shared/level_pieces.h"

namespace Kavo::Scenes {

constexpr const char* kEscapeScene = "EscapeScene";

/// Where things are, for tests and bots that want to know the course.
struct EscapeCourse {
    /// The pieces in running order (level_pieces.h), along the line x = CourseX.
    static std::span<const CoursePiece> Pieces();
    static constexpr float CourseX = -7.08f;
    /// The wall in front of the start.
    static constexpr float WallZ = -51;
    /// The magma's surface when the scene starts: a metre below the start.
    static constexpr float MagmaStartHeight = -1;
    /// The finish line, and the gate a little beyond it, with its trigger either side.
    static constexpr float FinishLineZ = 68;
    static constexpr float GateZ = 72;
    static constexpr float GateTriggerDepth = 4;
    /// Inside the finish room, past the gate.
    static constexpr float FinishRoomZ = 76;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterEscapeScene();
/// Lays the scene out in the client being built.
void BuildEscapeScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
