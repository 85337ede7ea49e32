// One of a mode's own objects as a viewer of the match draws it from above: a box (or a point,
// with no width and depth) on the ground plane, turned about the vertical axis.
#pragma once

#include <string>

namespace Kavo::Game {

struct VisibleObject {
    /// What it is ("pane", "tile", "bomb", "killer", ...); a literal that outlives the match.
    const char* kind = "";
    float x = 0;
    float z = 0;
    /// Extent along its own x and z, in metres; 0 for a point.
    float w = 0;
    float d = 0;
    /// Degrees about the vertical, clockwise seen from above, 0 facing +z.
    float yaw = 0;
    /// A short text to show with it (a carrier's actor, a count); empty for none.
    std::string label;
};

}  // namespace Kavo::Game
