/*
 * Each physics step runs one sequence: probe the ground, read the input, settle whether the walker
 * stands or is in the air, start a jump, then hand a single velocity to the mover. The grounded
 * flag and the velocity carry over and decide which rules the next step uses. Enabling subscribes
 * to the steps and turns the body's gravity off; disabling undoes both and clears that state.
 */
#include "engine/movement/walker_controller.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/movement/movement_hooks.h"
#include "engine/movement/mover.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

namespace {
// A NaN could pass through a clamp and spread into the velocity, so input that is not finite
// counts as none.
float Axis(float v) { return std::isfinite(v) ? Clamp(v, -1.0f, 1.0f) : 0.0f; }

Vector3 Horizontal(Vector3 v) { return {v.x, 0, v.z}; }

/// A flat unit direction from a transform's axis, or null-length when the axis is vertical.
Vector3 Flat(Vector3 axis) { return Horizontal(axis).Normalized(); }
}  // namespace

// From v * v = 2 * g * h: the defaults give sqrt(2 * 20 * 1.2), about 6.9 m/s. Negative settings
// count as zero, which keeps the root real.
float WalkerController::JumpSpeed() const { return std::sqrt(2 * std::fmax(gravity, 0.0f) * std::fmax(jumpHeight, 0.0f)); }

void WalkerController::SetListener(Component* component) {
    listener = dynamic_cast<MovementListener*>(component);
    listenerComponent = listener ? component : nullptr;
}

// Runs at create and again at start and fills only empty slots, so parts added in between are
// found and hooks set by hand stay.
void WalkerController::FindHooks() {
    if (!ownMover) ownMover = Get<Mover>();
    if (!characterInput) characterInput = Get<CharacterInput>();
    if (!listenerComponent)
        for (const auto& c : gameObject().Components())
            if (dynamic_cast<MovementListener*>(c.get())) {
                SetListener(c.get());
                break;
            }
}

void WalkerController::OnCreate() { FindHooks(); }
void WalkerController::OnStart() { FindHooks(); }

void WalkerController::OnEnable() {
    Context().Service<PhysicsWorld>().AddFixedStepListener(this);
    if (Mover* m = ownMover.Get(); m && m->Body()) m->Body()->SetUseGravity(false);
}

void WalkerController::OnDisable() {
    if (PhysicsWorld* physics = Context().FindService<PhysicsWorld>()) physics->RemoveFixedStepListener(this);
    grounded = false;
    velocity = {};
    direction = {};
    if (Mover* m = ownMover.Get(); m && m->Body()) {
        RigidBody* body = m->Body();
        body->SetVelocity({0, body->Velocity().y, 0});
        body->SetUseGravity(true);
    }
}

void WalkerController::OnDestroy() {
    if (PhysicsWorld* physics = Context().FindService<PhysicsWorld>()) physics->RemoveFixedStepListener(this);
}

Vector3 WalkerController::ReadDirection() const {
    CharacterInput* in = characterInput.Get();
    if (!in || !in->IsActiveAndEnabled()) return {};
    float h = Axis(in->GetHorizontalMovementInput());
    float v = Axis(in->GetVerticalMovementInput());
    Vector3 forward = Vector3::Forward(), right = Vector3::Right();
    if (Transform* camera = cameraTransform) {
        forward = Flat(camera->Forward());
        // A camera looking straight down steers by its up axis instead.
        if (forward == Vector3::Zero()) forward = Flat(camera->Up());
        right = Flat(camera->Right());
    }
    Vector3 d = right * h + forward * v;
    // Full diagonal input (1, 1) is 1.41 long and is cut to 1; a half-pushed 0.5 stays 0.5, which
    // keeps slow walking possible.
    return d.SqrLength() > 1 ? d.Normalized() : d;
}

bool WalkerController::ReadJump() const {
    CharacterInput* in = characterInput.Get();
    return in && in->IsActiveAndEnabled() && in->IsJumpKeyPressed();
}

void WalkerController::OnFixedStep(float dt) {
    Mover* mover = ownMover.Get();
    if (!mover || !mover->IsActiveAndEnabled() || !mover->HasBody()) return;
    if (!listenerComponent) listener = nullptr;
    mover->SetExtendSensorRange(grounded);
    mover->CheckForGround();
    direction = ReadDirection();
    if (listener) listener->OnMoveComputed(direction.Length() > 0);

    // In the air the body's own velocity is the momentum: contacts (a wall, a ceiling, an edge)
    // have already cut what they stop.
    Vector3 momentum = grounded ? velocity : mover->BodyVelocity();
    bool groundBelow = mover->IsGrounded() && Vector3::Angle(mover->GroundNormal(), Vector3::Up()) <= slopeLimit;
    if (grounded && !groundBelow) {
        grounded = false;
        momentum.y = 0;
    } else if (!grounded && groundBelow && momentum.y <= 0) {
        // Landing needs a vertical speed of zero or less; otherwise a probe still touching the
        // floor just after takeoff would end the jump.
        grounded = true;
        if (listener) listener->OnLand();
    }

    bool jump = ReadJump();
    if (!jump) jumpLocked = false;
    Vector3 move = direction * movementSpeed;
    if (grounded && jump && !jumpLocked) {
        grounded = false;
        jumpLocked = true;
        // Takeoff uses the full input velocity at once. Gravity is skipped in this step, so the
        // jump starts at exactly JumpSpeed().
        momentum = move;
        momentum.y = JumpSpeed();
        if (listener) listener->OnJumpStart();
    } else if (!grounded) {
        momentum.y = std::fmax(momentum.y - gravity * dt, -maxFallSpeed);
    }

    if (grounded) {
        velocity = move;
    } else {
        // With a step of 0.02 s the change is at most 15 * 0.02 = 0.3 m/s, so after letting go at
        // 6 m/s the drift ends in 20 steps.
        Vector3 carried = Vector3::MoveTowards(Horizontal(momentum), move, airControl * dt);
        velocity = {carried.x, momentum.y, carried.z};
    }
    mover->SetVelocity(velocity, dt, grounded);
}

}  // namespace vorrel
