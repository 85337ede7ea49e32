// The queries of PhysicsWorld: rays, lines, box casts and overlap spheres.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

// These three read through the collider at the time of the call, so they need it to be still
// alive; a hit without a collider gives null.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->AttachedRigidBody() : nullptr; }

namespace {

// Decides from the broadphase proxy alone whether an object takes part, before any shape is
// tested. The ray, sweep and overlap collectors all use it, so masks, triggers and the ignored
// collider mean the same in each.
struct QueryFilter {
    LayerMask mask;
    QueryTriggers triggers;
    const Collider* ignore = nullptr;
    Collider* Accept(const btBroadphaseProxy* proxy) const {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* c = static_cast<Collider*>(object->getUserPointer());
        // An object without a user pointer belongs to no collider and is passed over. A layer
        // number outside 0 to 31 has no bit, so no mask selects it.
        if (!c || c == ignore || (mask & LayerBit(c->gameObject().layer)) == 0) return nullptr;
        if (c->isTrigger() && triggers == QueryTriggers::Ignore) return nullptr;
        return c;
    }
};

/// Keeps the nearest hit, or every hit in `all`.
struct HitSink {
    explicit HitSink(std::vector<RaycastHit>* everyHit) : all(everyHit) {}
    std::vector<RaycastHit>* all;
    RaycastHit nearest;
    bool found = false;
    /// Returns the fraction below which the query keeps looking.
    btScalar Take(const btCollisionObject* object, btVector3 normal, bool normalInWorldSpace, btVector3 point,
                  btScalar fraction, float length, btScalar& closest) {
        RaycastHit hit;
        hit.collider = static_cast<Collider*>(object->getUserPointer());
        // Bullet may report the normal in the object's own space; only the rotation applies to a
        // direction.
        if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
        hit.normal = FromBullet(normal.normalized());
        hit.point = FromBullet(point);
        // The fraction runs from 0 at the start to 1 at the end, so 0.25 of a 40 m query is 10 m.
        // The length must therefore be the one the end point was computed from.
        hit.distance = fraction * length;
        found = true;
        // Collecting every hit leaves the limit as it was, so farther objects are still reported.
        // Keeping the nearest lowers it to this hit, and Bullet then discards what lies beyond.
        if (all) {
            all->push_back(hit);
            return closest;
        }
        nearest = hit;
        closest = fraction;
        return fraction;
    }
};

/// Where a ray from outside enters a box, as a fraction of the ray, with the entry face's normal.
bool RayEntersBox(const btBoxShape& box, const btTransform& placement, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
    // The margin is part of the box's real size, so the extents must include it or the box would
    // be hit too deep.
    const btVector3 half = box.getHalfExtentsWithMargin();
    // In the box's own space its faces are aligned with the axes, and fractions along the ray stay
    // the same. The direction takes only the rotation, since a translation would distort it.
    const btTransform inverse = placement.inverse();
    const btVector3 o = inverse * from;
    const btVector3 d = inverse.getBasis() * (to - from);
    // The ray is inside the box where it is between both faces of all three axes at once: from the
    // latest entry to the earliest exit.
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, and dividing by its direction would
        // blow up. It misses if it starts outside them; otherwise this axis sets no limit.
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        // With half = 1, o = -5 and d = 10 the crossings are at 0.4 and 0.6. A ray going the other
        // way gets them in reverse order, hence the swap.
        btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The axis entered last is the one whose face the ray actually hits.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // Starting inside (or behind) is no hit, as for every other shape.
    if (axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 local(0, 0, 0);
    // The entry face looks against the ray: moving toward +x it comes in through the -x face.
    local[axis] = d[axis] > 0 ? -1 : 1;
    normal = placement.getBasis() * local;
    fraction = enter;
    return true;
}

// Gathers ray hits by two routes that meet in Take: boxes are tested in needsCollision, other
// shapes by Bullet, which calls addSingleResult. Both lower the same m_closestHitFraction, so a
// near box also cuts short the tests of shapes behind it.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(QueryFilter f, btVector3 from, btVector3 to, float length, std::vector<RaycastHit>* all)
        : filter(f), from(from), to(to), length(length), sink(all) {
        // Triangles are hit only from their front side, so a ray starting beneath a mesh floor
        // passes up through it.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter.Accept(proxy)) return false;
        // Boxes (floors, tiles, crates) get an exact slab test here, far cheaper than Bullet's
        // general convex cast; Bullet then skips them. Bullet's filter hook is const, but the
        // collector itself is a local of the query and never const.
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar fraction;
        btVector3 normal;
        if (RayEntersBox(*static_cast<const btBoxShape*>(object->getCollisionShape()), object->getWorldTransform(), from,
                         to, fraction, normal) &&
            fraction <= m_closestHitFraction)
            const_cast<RayCollector*>(this)->Take(object, normal, true, fraction);
        // False even after a hit, because the box is already dealt with and Bullet would otherwise
        // test it a second time.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        return Take(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace, r.m_hitFraction);
    }
    btScalar Take(const btCollisionObject* object, const btVector3& normal, bool normalInWorldSpace,
                  btScalar fraction) {
        m_collisionObject = object;
        // A ray result carries no point, so it is interpolated: fraction 0.25 from x = 0 to x = 40
        // is x = 10.
        return sink.Take(object, normal, normalInWorldSpace, from.lerp(to, fraction), fraction, length,
                         m_closestHitFraction);
    }
    QueryFilter filter;
    btVector3 from, to;
    float length;
    HitSink sink;
};

/// The same for a swept shape. A shape that starts inside a collider does not report it.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SweepCollector(QueryFilter f, float length, std::vector<RaycastHit>* all) : filter(f), length(length), sink(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy) != nullptr; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A fraction of 0 means the shape touched the collider at its start. Returning the
        // unchanged limit lets the sweep go on to what lies ahead.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        // Despite its name, m_hitPointLocal holds a world-space point, so it is passed on
        // unconverted.
        return sink.Take(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace, r.m_hitPointLocal,
                         r.m_hitFraction, length, m_closestHitFraction);
    }
    QueryFilter filter;
    float length;
    HitSink sink;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(QueryFilter f, std::vector<Collider*>& out) : filter(f), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy) != nullptr; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report pairs that are merely close; a positive distance is a gap between
        // them, not an overlap.
        if (point.getDistance() > 0) return 0;
        // The probe may come as either a or b. It has no user pointer, so only the other object
        // yields a collider, and the search keeps one with several contact points from being
        // listed twice.
        for (const btCollisionObjectWrapper* w : {a, b}) {
            auto* c = static_cast<Collider*>(w->getCollisionObject()->getUserPointer());
            if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        }
        return 0;
    }
    QueryFilter filter;
    std::vector<Collider*>& out;
};

/// Nearest first, and one hit per collider (a mesh may report several faces).
void SortAndMerge(std::vector<RaycastHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // Breaks ties between colliders at the same distance, so their order does not depend on
        // the order in which Bullet visited them.
        return a.collider->InstanceId() < b.collider->InstanceId();
    });
    // Compacts in place: the hits are sorted, so the first one of a collider is its nearest. A at
    // 2, B at 3 and A at 4 become A at 2 and B at 3.
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < kept && !seen; ++j) seen = hits[j].collider == hits[i].collider;
        if (!seen) hits[kept++] = hits[i];
    }
    hits.resize(kept);
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers, const Collider* ignore) {
    Vector3 dir = direction.Normalized();
    // Without a direction there is no ray. The negated comparison also turns away a distance that
    // is not a number. On this and every other false return, hit keeps its old value.
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    // An infinite distance would give an end point that is not finite. The shortened length goes
    // to the collector too, so reported distances stay in metres along the real ray.
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    RayCollector collector({mask, triggers, ignore}, from, to, maxDistance, nullptr);
    world->rayTest(from, to, collector);
    if (!collector.sink.found) return false;
    hit = collector.sink.nearest;
    return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) {
    // Cleared before the early return, so a refused query does not leave the hits of the last one.
    // The caller can reuse the vector and its memory.
    hits.clear();
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    RayCollector collector({mask, triggers}, from, to, maxDistance, &hits);
    world->rayTest(from, to, collector);
    SortAndMerge(hits);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, mask, triggers);
    return hits;
}

bool PhysicsWorld::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    // Equal points give a zero direction and so no hit. A line longer than kMaxQueryDistance is
    // tested only up to that length.
    return Raycast(start, end - start, hit, (end - start).Length(), mask, triggers);
}

namespace {
// Returns whether the sweep ran, not whether it hit something; the hits are in the collector. The
// caller limits maxDistance beforehand, because the collector must be built with the same length.
template <class Sweep>
bool SweepBox(btCollisionWorld& world, Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
              float maxDistance, Sweep& collector) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    btBoxShape box(ToBullet({std::max(halfExtents.x, 0.001f), std::max(halfExtents.y, 0.001f),
                             std::max(halfExtents.z, 0.001f)}));
    // Bullet keeps its collision margin inside the box; a thin box keeps a thin margin.
    box.setMargin(std::min({box.getMargin(), halfExtents.x, halfExtents.y, halfExtents.z, 0.04f}));
    // The orientation is the same at both ends, so the box slides without turning.
    world.convexSweepTest(&box, ToBullet(center, orientation), ToBullet(center + dir * maxDistance, orientation),
                          collector);
    return true;
}
}  // namespace

bool PhysicsWorld::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                           Quaternion orientation, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    SweepCollector collector({mask, triggers}, maxDistance, nullptr);
    if (!SweepBox(*world, center, halfExtents, direction, orientation, maxDistance, collector) || !collector.sink.found)
        return false;
    hit = collector.sink.nearest;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                                 Quaternion orientation, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    SweepCollector collector({mask, triggers}, maxDistance, &hits);
    // The result can be ignored here: a sweep that did not run leaves the list empty.
    SweepBox(*world, center, halfExtents, direction, orientation, maxDistance, collector);
    SortAndMerge(hits);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> found;
    if (!(radius > 0)) return found;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its shape only have to live through the
    // contact test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBullet(center, Quaternion::Identity()));
    OverlapCollector collector({mask, triggers}, found);
    world->contactTest(&probe, collector);
    // Contacts arrive in Bullet's order, so sorting by id gives callers a repeatable one. It says
    // nothing about distance.
    std::sort(found.begin(), found.end(), [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return found;
}

}  // namespace vorrel
