// A rigid body: makes the first solid collider of its object move under forces, gravity and
// contacts (dynamic), or follow its transform while pushing dynamic bodies aside (kinematic).
// A dynamic body writes its placement back to the object's transform after each physics step;
// setting the transform teleports it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

class btRigidBody;

namespace vorrel {

class Collider;

enum class ForceMode {
    Force,           // newtons, over one physics step
    Acceleration,    // metres per second squared, over one step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

class RigidBody final : public Component {
public:
    float Mass() const { return mass; }
    /// Kilograms; values at or below zero become a small positive mass.
    void SetMass(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    /// Stops the body from turning (characters).
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);
    /// Linear and angular damping, per second.
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    /// Keeps the body awake (a body that sleeps costs nothing until something touches it).
    bool NeverSleeps() const { return neverSleeps; }
    void SetNeverSleeps(bool value);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 value);
    /// Radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 value);
    bool IsSleeping() const;
    void WakeUp();

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `centre`: full force at the centre, falling linearly to none at
    /// `radius` (a radius of 0 gives the full force at any distance). The push acts at the point
    /// of the body's bounds nearest the centre, so it can also set the body turning.
    /// `upwardsModifier` lifts the apparent centre below the body to throw it upwards.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// The collider this body moves, or null while it has none.
    Collider* BodyCollider() const { return collider; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider;
    friend class PhysicsWorld;
    btRigidBody* Body() const;
    void Configure();
    void Apply(Vector3 amount, Vector3 at, bool atCentre, ForceMode mode);
    /// The first enabled solid collider on this object.
    Collider* FindCollider() const;
    void Reattach();

    float mass = 1;
    bool useGravity = true;
    bool kinematic = false;
    bool freezeRotation = false;
    bool neverSleeps = false;
    float drag = 0;
    float angularDrag = 0.05f;
    Vector3 velocity;
    Vector3 angularVelocity;
    Collider* collider = nullptr;
};

}  // namespace vorrel
