/*
 * Keeps a body's settings in plain fields and mirrors them into Bullet whenever a Bullet body
 * exists, so values set before there is a collider are not lost. Setters store first and then call
 * Configure, which hands the collider to its physics world; changes to what kind of body Bullet
 * holds go through a rebuild instead. Forces all pass through Apply, which drops them while there
 * is no Bullet body or the body is kinematic.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace vorrel {

btRigidBody* RigidBody::Body() const {
    return collider && collider->object ? btRigidBody::upcast(collider->object.get()) : nullptr;
}

Collider* RigidBody::FindCollider() const {
    // Triggers and inactive colliders are passed over, so the order of GetAll decides between
    // several solid ones.
    for (Collider* c : gameObject().GetAll<Collider>())
        if (!c->isTrigger() && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void RigidBody::Reattach() {
    // Every collider this body moves, or stops moving, is built anew.
    for (Collider* c : gameObject().GetAllInChildren<Collider>())
        if (c->InWorld()) c->world->Rebuild(*c);
}

void RigidBody::OnEnable() { Reattach(); }
void RigidBody::OnDisable() { Reattach(); }

void RigidBody::Configure() {
    if (collider && collider->world) collider->world->ConfigureBody(*collider);
}

void RigidBody::SetMass(float value) {
    // Zero, negative and NaN values all fail the comparison and become 0.001. Bullet takes a mass
    // of zero to mean a static body, so the field must stay above it.
    mass = value > 0 ? value : 1e-3f;
    Configure();
}

void RigidBody::SetUseGravity(bool value) {
    useGravity = value;
    Configure();
}

void RigidBody::SetIsKinematic(bool value) {
    // An unchanged value returns early because a rebuild is far more work than Configure.
    if (kinematic == value) return;
    kinematic = value;
    // Bullet sorts bodies into static, kinematic and dynamic when they are added.
    if (collider && collider->world) collider->world->Rebuild(*collider);
}

void RigidBody::SetFreezeRotation(bool value) {
    freezeRotation = value;
    Configure();
}

void RigidBody::SetDrag(float value) {
    drag = std::max(value, 0.0f);
    Configure();
}

void RigidBody::SetAngularDrag(float value) {
    angularDrag = std::max(value, 0.0f);
    Configure();
}

void RigidBody::SetNeverSleeps(bool value) {
    neverSleeps = value;
    Configure();
}

Vector3 RigidBody::Velocity() const {
    // Bullet's value is the live one; the field answers only while there is no Bullet body.
    if (btRigidBody* b = Body()) return FromBullet(b->getLinearVelocity());
    return velocity;
}

void RigidBody::SetVelocity(Vector3 value) {
    velocity = value;
    if (btRigidBody* b = Body(); b && !kinematic) {
        b->setLinearVelocity(ToBullet(value));
        // A zero velocity does not wake the body, so stopping one that already sleeps leaves it
        // asleep.
        if (value.SqrLength() > 0) b->activate();
    }
}

Vector3 RigidBody::AngularVelocity() const {
    if (btRigidBody* b = Body()) return FromBullet(b->getAngularVelocity());
    return angularVelocity;
}

void RigidBody::SetAngularVelocity(Vector3 value) {
    angularVelocity = value;
    if (btRigidBody* b = Body(); b && !kinematic) {
        b->setAngularVelocity(ToBullet(value));
        if (value.SqrLength() > 0) b->activate();
    }
}

bool RigidBody::IsSleeping() const {
    btRigidBody* b = Body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    // The forced form also activates kinematic bodies, which a plain activate() ignores.
    if (btRigidBody* b = Body()) b->activate(true);
}

void RigidBody::Apply(Vector3 amount, Vector3 at, bool atCentre, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || kinematic) return;
    btVector3 v = ToBullet(amount);
    // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on a mass
    // of 2 becomes a force of 6, which gives 3 again.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) v *= mass;
    // Bullet wants the offset from the centre of mass in world axes; a zero offset causes no
    // turning.
    btVector3 rel = atCentre ? btVector3(0, 0, 0) : ToBullet(at) - b->getCenterOfMassPosition();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyForce(v, rel);
    else
        b->applyImpulse(v, rel);
    b->activate();
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) { Apply(force, {}, true, mode); }

void RigidBody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier, ForceMode mode) {
    btRigidBody* b = Body();
    if (!b || kinematic) return;
    btVector3 lo, hi;
    b->getAabb(lo, hi);
    Vector3 min = FromBullet(lo), max = FromBullet(hi);
    // Distance and radius are measured from this lowered origin, not from the centre passed in.
    Vector3 origin = centre - Vector3::Up() * upwardsModifier;
    // Clamping gives the box point nearest the origin, or the origin itself when it lies inside
    // the box.
    Vector3 nearest{std::clamp(origin.x, min.x, max.x), std::clamp(origin.y, min.y, max.y),
                    std::clamp(origin.z, min.z, max.z)};
    Vector3 away = nearest - origin;
    float distance = away.Length();
    if (radius > 0 && distance > radius) return;
    // Inside the bounds the push points towards the centre of mass instead, while distance stays
    // near 0 and so keeps nearly the full force.
    if (distance < 1e-5f) away = FromBullet(b->getCenterOfMassPosition()) - origin;
    Vector3 direction = away.Normalized();
    if (direction == Vector3::Zero()) direction = Vector3::Up();
    // With force 100 and radius 5, a distance of 2 gives 100 * (1 - 0.4) = 60.
    float strength = radius > 0 ? force * (1 - distance / radius) : force;
    Apply(direction * strength, nearest, false, mode);
}

}  // namespace vorrel
