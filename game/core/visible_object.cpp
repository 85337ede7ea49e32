/*
 * Builds the flat boxes and points of a top-down view by reading the scene: one function measures
 * a single object, the other walks the character list and adds a point for each one whose marker
 * is active.
 */
#include "game/core/visible_object.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/static_outline.h"
#include "game/character/character.h"

namespace Kavo::Game {

VisibleObject Footprint(const char* kind, const vorrel::GameObject& object, std::string label) {
    const vorrel::Transform& t = object.transform;
    const vorrel::Vector3 forward = t.Forward();
    VisibleObject out{kind, 0, 0, 0, 0, vorrel::HeadingDegrees(forward.x, forward.z), std::move(label)};
    vorrel::Vector3 centre = t.Position();
    if (const auto* box = object.Get<vorrel::BoxCollider>()) {
        centre = t.TransformPoint(box->Center());
        const vorrel::Vector3 scale = t.LossyScale();
        // The scale turns the collider's local size into world size, and the absolute value keeps
        // a mirrored object's extent positive: size 2 at scale -3 gives 6.
        out.w = std::fabs(box->Size().x * scale.x);
        out.d = std::fabs(box->Size().z * scale.z);
    }
    out.x = centre.x;
    out.z = centre.z;
    return out;
}

void AppendCarriers(const char* kind, size_t effect, std::vector<VisibleObject>& out) {
    for (const Kavo::Character::Character* character : *Kavo::Character::Character::Characters) {
        // Skips a character whose effect list is too short for this index.
        if (effect >= character->gameEffect.size()) continue;
        const vorrel::GameObject* marker = character->gameEffect[effect].Get();
        if (!marker || !marker->ActiveSelf()) continue;
        const vorrel::Vector3 at = character->transform().Position();
        out.push_back({kind, at.x, at.z, 0, 0, 0, std::to_string(character->ID())});
    }
}

}  // namespace Kavo::Game
