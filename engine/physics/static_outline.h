// The fixed scenery of a scene seen from above: every solid collider that no rigid body moves, as
// a box on the ground plane turned about the vertical, with the heights it spans. A collider that
// is not a box is given by the box that bounds it. For drawing a level to scale; it only reads.
#pragma once

#include <vector>

namespace vorrel {

class ObjectWorld;

struct OutlineBox {
    /// Centre on the ground plane.
    float x = 0;
    float z = 0;
    /// Extent along the box's own x and z.
    float w = 0;
    float d = 0;
    /// Degrees about the vertical, clockwise seen from above, 0 facing +z.
    float yaw = 0;
    float bottom = 0;
    float top = 0;
};

/// In the order the colliders were created.
std::vector<OutlineBox> StaticOutline(const ObjectWorld& world);

/// Degrees about the vertical, clockwise seen from above, of a direction given by its x and z
/// (0 facing +z), in [0, 360).
float HeadingDegrees(float x, float z);

}  // namespace vorrel
