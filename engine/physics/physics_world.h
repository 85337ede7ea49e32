// The physics world of one client, on Bullet: colliders and rigid bodies of its scene objects,
// the layer collision matrix, fixed-step simulation inside the frame, trigger and collision
// callbacks to components, and queries (rays, lines, box casts, overlap spheres).
//
//     PhysicsWorld& physics = ctx.Service<PhysicsWorld>();   // or CurrentPhysics()
//     RaycastHit hit;
//     if (physics.Raycast(origin, Vector3::Down(), hit, 2.0f, LayerBit(Layers::Default))) ...
//
// Each frame the world runs as many steps of the clock's fixedDeltaTime as the scaled frame time
// allows (at most maxStepsPerFrame; the rest is dropped so a stall cannot snowball). One step:
//   1. placement of colliders whose transform changed (static ones, kinematic bodies, teleports);
//   2. OnFixedStep of every fixed-step listener (character controllers set their velocities);
//   3. the simulation;
//   4. dynamic bodies write their placement to their transforms;
//   5. trigger enter/stay/exit and collision enter/exit callbacks to the components of both
//      objects, in a fixed order.
//
// Which pairs meet: colliders on layers the matrix lets collide, not on the same object and not
// moved by the same rigid body. Two solid colliders meet only if one is a dynamic body. A trigger
// meets any collider, but a pair in which neither side moves (no dynamic or kinematic body, no
// change of transform since the last few steps) is not re-examined, so scenery never reports
// itself. Nor is a pair of colliders without bodies while neither has moved since it was last
// examined: the same placements give the same contacts; nor a pair of convex shapes without
// contact points whose bounds lie farther apart than a contact reaches. A collider that leaves
// the world (disabled, object hidden or destroyed) is dropped from every pair without callbacks;
// its partners get none either.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/layers.h"

class btBroadphaseInterface;
struct btBroadphasePair;
struct btDispatcherInfo;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btTransform;

namespace vorrel {

class Collider;
class GameObject;
class RigidBody;

/// Queries reach this far when no distance is given.
constexpr float kMaxQueryDistance = 100000.0f;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    /// Where the ray or the cast shape touched the collider, in world space.
    Vector3 point;
    /// The surface normal there, pointing out of the collider.
    Vector3 normal;
    /// From the query's origin along its direction.
    float distance = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
    RigidBody* rigidbody() const;
};

/// Called before each physics step; character controllers set their body velocities here.
class FixedStepListener {
public:
    virtual void OnFixedStep(float dt) = 0;

protected:
    ~FixedStepListener() = default;
};

class PhysicsWorld final : public ContextService {
public:
    /// Contact pairs whose manifolds and collision algorithms Bullet keeps in its pools; pairs
    /// beyond them come from the heap, with the same results.
    static constexpr int kDefaultPooledPairs = 128;

    explicit PhysicsWorld(ClientContext& ctx, int pooledPairs = kDefaultPooledPairs);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 Gravity() const { return gravity; }
    void SetGravity(Vector3 value);
    /// Steps run at most per frame.
    int maxStepsPerFrame = 5;

    // Layer collision matrix: every pair collides until told otherwise. Governs contacts and
    // triggers alike; a change takes effect at once for colliders already in the world.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// The layers that collide with `layer`.
    LayerMask CollisionMask(int layer) const;

    /// Runs one step of `dt` seconds now (the frame does this by itself).
    void Simulate(float dt);
    /// Steps run since the world was made.
    int64_t StepCount() const { return stepCount; }
    void AddFixedStepListener(FixedStepListener* listener);
    void RemoveFixedStepListener(FixedStepListener* listener);
    /// Colliders in the world now.
    size_t ColliderCount() const { return colliders.size(); }

    // Queries. `direction` need not be normalised; a zero direction finds nothing. Colliders
    // that contain the origin (or that the cast shape overlaps where it starts) are not reported,
    // and mesh faces are met from the front only.

    /// The nearest hit along the ray; `ignore` is left out (a character probing past itself).
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kMaxQueryDistance,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore,
                 const Collider* ignore = nullptr);
    /// Every collider along the ray, nearest first, once each.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kMaxQueryDistance,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    /// The same into a caller's vector (cleared first), for per-frame use without allocation.
    void RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                    float maxDistance = kMaxQueryDistance, LayerMask mask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    /// The nearest hit between two points.
    bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    /// Sweeps a box of `halfExtents`, turned by `orientation`, from `center` along `direction`.
    bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                 Quaternion orientation = Quaternion::Identity(), float maxDistance = kMaxQueryDistance,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<RaycastHit> BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                       Quaternion orientation = Quaternion::Identity(),
                                       float maxDistance = kMaxQueryDistance, LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider touching or inside the sphere, once each, in a fixed order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

private:
    friend class Collider;
    friend class RigidBody;
    struct PairFilter;
    struct PairDispatcher;
    struct Broadphase;
    struct Dynamics;
    struct ContactPair {
        Collider* a;
        Collider* b;
        uint64_t idA;
        uint64_t idB;
        bool trigger;
        bool operator<(const ContactPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
        bool SamePair(const ContactPair& o) const { return idA == o.idA && idB == o.idB; }
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct ContactEvent {
        EventKind kind;
        Collider* a;
        Collider* b;
    };

    // Membership, used by colliders and bodies.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Rebuild(Collider& collider);
    void ConfigureBody(Collider& collider);
    /// Puts a collider's object back into the broadphase, so that its pairs are filtered anew.
    void Reinsert(Collider& collider);
    void PlaceFromTransform(Collider& collider);
    /// Whether the broadphase already holds the bounds of a collider placed where it was, in
    /// the tree of moving proxies, so that refreshing them now would change nothing the world
    /// does not redo before it searches for pairs.
    static bool BoundsCurrent(const Collider& collider);
    /// Bullet's examination of one broadphase pair, left out where it would find what it found
    /// before.
    static void ExaminePair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    /// Where the collider's shape stands in the world, from its object's transform.
    static btTransform Placement(const Collider& collider, const Transform::WorldPlacement& placed);
    /// Whether the collider was last placed from this same placement of its object, bit for
    /// bit; only for one without a body, whose shape nothing else moves.
    static bool SamePlacedFrom(const Collider& collider, const Transform::WorldPlacement& placed);
    bool ShouldPair(const Collider& a, const Collider& b) const;

    void StepFrame();
    void SyncFromTransforms();
    void WriteBackBodies();
    void UpdateContacts();
    void DispatchEvents();
    void Deliver(EventKind kind, Collider& self, Collider& other);
    /// False once the component's callback for `kind` has shown it does nothing.
    static bool Wants(const Component& component, EventKind kind);

    ClientContext& context;
    int hookId = 0;
    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> pairFilter;

    Vector3 gravity{0, -9.81f, 0};
    std::array<LayerMask, kLayerCount> collisionMatrix;
    std::vector<Collider*> colliders;
    /// Colliders added since the broadphase trees were last rebalanced.
    int addedSinceRebalance = 0;
    std::vector<FixedStepListener*> listeners;
    bool listenersRemoved = false;
    double accumulator = 0;
    int64_t stepCount = 0;
    float lastStep = 0.02f;

    /// Counts every change of a collider's placement; a collider keeps the count of its last.
    uint64_t placements = 0;
    /// Of each pair of colliders without bodies, by their proxies' ids: the placement count
    /// when it was last examined.
    std::unordered_map<uint64_t, uint64_t> pairsExaminedAt;

    std::vector<ContactPair> contacts;
    std::vector<ContactPair> scratchContacts;
    std::vector<ContactEvent> events;
};

/// The physics world of the current client context.
PhysicsWorld& CurrentPhysics();

}  // namespace vorrel
