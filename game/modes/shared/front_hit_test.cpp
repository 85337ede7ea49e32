/*
 * Turns one physics cast into a list of distinct characters. The probe's start is converted from
 * the model's space to the world, so it turns with the attacker, and each collider met is traced
 * up to the character above it in the hierarchy.
 */
#include "game/modes/shared/front_hit_test.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/character/character.h"

namespace Kavo::Game {

void FrontHits(const Character& attacker, const FrontProbe& probe, std::vector<Character*>& hits) {
    hits.clear();
    const vorrel::Transform* model = attacker.ModelRoot;
    if (!model) return;
    const vorrel::Vector3 origin = model->TransformPoint(probe.offset);
    const vorrel::Vector3 forward = model->Forward();
    vorrel::PhysicsWorld& physics = vorrel::CurrentPhysics();
    const std::vector<vorrel::RaycastHit> met =
        probe.shape == FrontProbe::Shape::Ray
            ? physics.RaycastAll(origin, forward, probe.reach, probe.layers)
            : physics.BoxCastAll(origin, probe.halfExtents, forward, model->Rotation(), probe.reach, probe.layers);
    for (const vorrel::RaycastHit& hit : met) {
        Character* character = hit.collider ? hit.collider->gameObject().GetInParent<Character>() : nullptr;
        if (!character || character == &attacker) continue;
        // One character can be met through several colliders; keeping its first entry turns hits
        // on A, B, A into A, B in the cast's own order.
        if (std::find(hits.begin(), hits.end(), character) == hits.end()) hits.push_back(character);
    }
}

}  // namespace Kavo::Game
