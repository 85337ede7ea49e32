// The body of a walking character: a capsule rigid body that floats a step's height above the
// ground, held there by a ground probe, so that it walks up steps and slopes without catching on
// them. It does what its controller asks: the walker sets a velocity every physics step and the
// mover adds what keeps the feet on the ground.
//
// Ground that slides (a platform moved by its transform or a kinematic body) carries whoever
// stands on it: while the probe finds the same ground step after step, its sideways shift since
// the last step is added to the velocity the controller asks for.
//
// The object's origin is at the feet. The mover sizes the object's capsule collider and sets up
// its rigid body (no turning, no gravity of its own, no friction, never asleep); both are added
// when missing. Without a rigid body (another player's copy, whose body was removed) it does
// nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

class PhysicsWorld;

class Mover : public Component {
public:
    // Settings; call ApplyShape() after changing them on a live mover.
    float height = 2.0f;
    float radius = 0.4f;
    /// Steps up to this height are walked over; the capsule floats this far above the ground.
    float stepHeight = 0.3f;
    /// What counts as ground, besides the layers the character's own layer collides with.
    LayerMask groundLayers = kDefaultRaycastLayers;

    void ApplyShape();

    /// Probes the ground below the capsule. With the extended range (used while walking) ground
    /// up to a step below the feet still counts, so the character follows stairs and slopes down.
    void CheckForGround();
    void SetExtendSensorRange(bool extend) { extendedRange = extend; }
    bool IsGrounded() const { return grounded; }
    Vector3 GroundNormal() const { return groundNormal; }
    Vector3 GroundPoint() const { return groundPoint; }
    Collider* GroundCollider() const { return groundCollider; }
    /// How far the ground under the feet slid sideways since the last probe; zero on new ground.
    Vector3 GroundShift() const { return groundShift; }

    /// Sets the body's velocity for the next physics step of `dt` seconds. With `stickToGround`
    /// (the controller stands on the ground the probe found) the mover adds the vertical speed
    /// that puts the feet on that ground in this step, and the ground's own sideways shift.
    void SetVelocity(Vector3 velocity, float dt, bool stickToGround);
    /// The body's velocity after the last step (what contacts left of the one set).
    Vector3 BodyVelocity() const;
    RigidBody* Body() const;
    bool HasBody() const { return Body() != nullptr; }

    void OnCreate() override;

private:
    /// Height of the capsule's centre above the feet.
    float CentreHeight() const { return (height + stepHeight) * 0.5f; }

    PhysicsWorld* physics = nullptr;
    Weak<RigidBody> body;
    Weak<CapsuleCollider> capsule;
    bool grounded = false;
    bool extendedRange = false;
    float groundDistance = 0;
    Vector3 groundNormal = Vector3::Up();
    Vector3 groundPoint;
    Collider* groundCollider = nullptr;
    /// The ground of the last probe and where it stood then, to tell how far it has slid.
    Weak<Collider> lastGround;
    Vector3 lastGroundPosition;
    Vector3 groundShift;
};

}  // namespace vorrel
