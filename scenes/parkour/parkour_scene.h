// The scene "ParkourScene": a closed waiting room with two entry zones that appear when the
// round-start countdown begins, and apart from it the race course along +z: a wide start behind
// the start line, then stretches of floor, gaps to jump, ledges to climb, narrow beams and a drop,
// up to the finish line. Under the whole course lies the zone where a fall ends the race.
#pragma once

#include <span>

#include "engine/core/context.h"
#include "scenes/shared/level_pieces.h"

namespace Kavo::Scenes {

constexpr const char* kParkourScene = "ParkourScene";

/// Where things are, for tests and bots that want to know the course.
struct ParkourCourse {
    /// The pieces in running order; a jump is needed where one starts beyond the last one's end
    /// or a ledge higher than a step.
    static std::span<const CoursePiece> Pieces();

    static constexpr float StartPositionsZ = 34;
    static constexpr float StartLineZ = 38;
    static constexpr float FinishLineZ = 370;
    /// The entry zones of the waiting room, at x = ±EntryZoneX.
    static constexpr float EntryZoneX = 5;
    static constexpr float EntryZoneZ = 8;
    /// The zone under the course: whoever is below this height has fallen in.
    static constexpr float FallZoneTop = -4;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterParkourScene();
/// Lays the scene out in the client being built.
void BuildParkourScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
