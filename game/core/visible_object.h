// One of a mode's own objects as a viewer of the match draws it from above: a box (or a point,
// with no width and depth) on the ground plane, turned about the vertical axis; and the pieces
// the modes list theirs with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace vorrel {
class GameObject;
}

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
    /// A short text to show with it (a carrier's actor, a state); empty for none.
    std::string label;
};

/// `object` as its box collider covers it from above (size, place and turn), or a point where it
/// stands when it has none.
VisibleObject Footprint(const char* kind, const vorrel::GameObject& object, std::string label = {});

/// Appends `kind` at every character that shows its mode marker `effect` (the bomb it carries,
/// the hat it wears), labelled with the carrier's actor number.
void AppendCarriers(const char* kind, size_t effect, std::vector<VisibleObject>& out);

/// Calls `visit` with every active component of type T of `world`, in creation order, gathering
/// nothing on the way.
template <class T, class Visit>
void ForEachActive(const vorrel::ObjectWorld& world, Visit&& visit) {
    for (vorrel::Component* component : world.AllComponents())
        if (component && component->IsActiveAndEnabled())
            if (const T* found = dynamic_cast<const T*>(component)) visit(*found);
}

}  // namespace Kavo::Game
