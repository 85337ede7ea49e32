/*
 * Holds a capsule above the ground by measuring the distance below it and correcting the velocity.
 * CheckForGround() records the distance and the ground's sideways shift, and SetVelocity() turns
 * both into speed, so the probe must run first in a step.
 */
#include "engine/movement/mover.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

namespace {
// Ground this close below the feet counts as touched while falling.
constexpr float kLandingTolerance = 0.05f;
}  // namespace

// The collider and body must be in place before ApplyShape(), which skips whichever is missing.
void Mover::OnCreate() {
    physics = &Context().Service<PhysicsWorld>();
    capsule = Get<CapsuleCollider>();
    if (!capsule) capsule = gameObject().Add<CapsuleCollider>();
    body = Get<RigidBody>();
    if (!body) body = gameObject().Add<RigidBody>();
    ApplyShape();
}

void Mover::ApplyShape() {
    // With height 2 and step 0.3 the capsule is 1.7 tall with its centre at 1.15, spanning 0.3 to
    // 2.0 above the feet.
    stepHeight = std::clamp(stepHeight, 0.0f, height * 0.5f);
    if (CapsuleCollider* c = capsule.Get()) {
        float capsuleHeight = height - stepHeight;
        c->SetRadius(std::min(radius, capsuleHeight * 0.5f));
        c->SetHeight(capsuleHeight);
        c->SetCenter({0, CentreHeight(), 0});
        c->SetFriction(0);
    }
    if (RigidBody* b = Body()) {
        b->SetFreezeRotation(true);
        b->SetUseGravity(false);
        b->SetNeverSleeps(true);
    }
}

RigidBody* Mover::Body() const { return body.Get(); }

void Mover::CheckForGround() {
    // Cleared before any return, so a miss never leaves old ground behind.
    grounded = false;
    groundCollider = nullptr;
    groundNormal = Vector3::Up();
    groundShift = {};
    const float centre = CentreHeight();
    // With the default sizes the ray reaches 1.45 when extended and 1.2 otherwise.
    const float reach = centre + (extendedRange ? stepHeight : kLandingTolerance);
    if (!physics) return;
    LayerMask mask = groundLayers & physics->CollisionMask(gameObject().layer);
    // The probe starts inside the character's own capsule and looks past it.
    Vector3 origin = transform().Position() + Vector3::Up() * centre;
    RaycastHit hit;
    if (!physics->Raycast(origin, Vector3::Down(), hit, reach, mask, QueryTriggers::Ignore, capsule.Get())) {
        // Forgotten on a miss, so movement of the ground during a jump is not applied on landing.
        lastGround = nullptr;
        return;
    }
    grounded = true;
    groundDistance = hit.distance;
    groundNormal = hit.normal;
    groundPoint = hit.point;
    groundCollider = hit.collider;
    const Vector3 groundPosition = groundCollider->transform().Position();
    // Positions of two different colliders say nothing about sliding, so the shift needs the same
    // one twice.
    if (lastGround.Get() == groundCollider) {
        const Vector3 shift = groundPosition - lastGroundPosition;
        // Height is left out because the distance correction in SetVelocity() already follows it.
        groundShift = {shift.x, 0, shift.z};
    }
    lastGround = groundCollider;
    lastGroundPosition = groundPosition;
}

void Mover::SetVelocity(Vector3 velocity, float dt, bool stickToGround) {
    RigidBody* b = Body();
    if (!b) return;
    if (stickToGround && grounded && dt > 0) {
        // At a centre height of 1.15, a measured 1.05 and dt 0.02, this adds 5 upwards, closing
        // the 0.1 gap in one step.
        velocity.y += (CentreHeight() - groundDistance) / dt;
        velocity += groundShift * (1 / dt);
    }
    b->SetVelocity(velocity);
}

Vector3 Mover::BodyVelocity() const {
    RigidBody* b = Body();
    return b ? b->Velocity() : Vector3{};
}

}  // namespace vorrel
