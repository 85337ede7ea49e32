#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

namespace {
// A collider moved by its transform keeps being examined against triggers this many steps after
// its last move, then rests again.
constexpr int64_t kAwakeStepsAfterMove = 10;
constexpr int kRebalanceAfterAdds = 64;

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

/// Bit for bit, so that a zero that changes sign still counts as a move.
bool SamePlacement(const btTransform& a, const btTransform& b) {
    for (int row = 0; row < 3; ++row)
        if (std::memcmp(&a.getBasis()[row][0], &b.getBasis()[row][0], 3 * sizeof(btScalar)) != 0) return false;
    return std::memcmp(&a.getOrigin()[0], &b.getOrigin()[0], 3 * sizeof(btScalar)) == 0;
}

// How much farther apart than their contacts reach two shapes must be to be left unexamined: far
// above the error of Bullet's distances.
constexpr btScalar kApartSlack = 0.01f;

// Pair records of pairs long gone are dropped once they outnumber the live pairs this many times.
constexpr size_t kStalePairRecords = 4;
}  // namespace

// Bullet asks this filter when two bounds start to overlap and then caches the pair. A later
// change to anything ShouldPair reads has no effect on cached pairs until the object is
// reinserted.
struct PhysicsWorld::PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* a = static_cast<const Collider*>(o0->getUserPointer());
        auto* b = static_cast<const Collider*>(o1->getUserPointer());
        return a && b && world.ShouldPair(*a, *b);
    }
    const PhysicsWorld& world;
};

struct PhysicsWorld::PairDispatcher final : btCollisionDispatcher {
    PairDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& w) : btCollisionDispatcher(configuration), world(w) {
        setNearCallback(&PhysicsWorld::ExaminePair);
    }

    /// Whether a pair of convex shapes whose manifold holds no point is farther apart than its
    /// contacts reach: Bullet would add no point that it did not take out again in the same
    /// examination. The bounds in the broadphase hold each shape where the examination sees it.
    bool ApartAndUntouched(const btBroadphasePair& pair) {
        if (!pair.m_algorithm) return false;
        const btBroadphaseProxy& p0 = *pair.m_pProxy0;
        const btBroadphaseProxy& p1 = *pair.m_pProxy1;
        btScalar gap = 0;
        for (int axis = 0; axis < 3; ++axis)
            gap = std::max({gap, p1.m_aabbMin[axis] - p0.m_aabbMax[axis], p0.m_aabbMin[axis] - p1.m_aabbMax[axis]});
        if (gap <= 0) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0.m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1.m_clientObject);
        if (!o0->getCollisionShape()->isConvex() || !o1->getCollisionShape()->isConvex()) return false;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        // A convex pair's manifold is made at its first examination, in the order pairs are met.
        if (manifolds.size() == 0) return false;
        for (int i = 0; i < manifolds.size(); ++i)
            if (manifolds[i]->getNumContacts() > 0 || gap <= manifolds[i]->getContactBreakingThreshold() + kApartSlack) return false;
        return true;
    }

    PhysicsWorld& world;
    btManifoldArray manifolds;
};

namespace {
/// Bullet's overlap test of two tree volumes, without its trip through memory for the result.
bool Overlap(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE__)
    const __m128 apart = _mm_or_ps(_mm_cmplt_ps(_mm_load_ps(b.Maxs()), _mm_load_ps(a.Mins())),
                                   _mm_cmplt_ps(_mm_load_ps(a.Maxs()), _mm_load_ps(b.Mins())));
    return (_mm_movemask_ps(apart) & 7) == 0;
#else
    return Intersect(a, b);
#endif
}
}  // namespace

/// Bullet's broadphase of two bounding volume trees, whose update of a moving proxy that stays
/// near its leaf is taken step for step from Bullet's own, except that the pairs of a proxy that
/// left its leaf are searched for by a walk of each tree against that one leaf, where Bullet
/// pairs two trees in general: the same nodes met in the same order, so the same pairs in the
/// same order. A proxy joining the moving ones or jumping away goes to Bullet's update.
struct PhysicsWorld::Broadphase final : btDbvtBroadphase {
    void setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(handle);
        btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
        if (proxy->stage == STAGECOUNT || m_deferedcollide || !Intersect(proxy->leaf->volume, bounds))
            return btDbvtBroadphase::setAabb(handle, aabbMin, aabbMax, dispatcher);
        ++m_updates_call;
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        if (delta[0] < 0) velocity[0] = -velocity[0];
        if (delta[1] < 0) velocity[1] = -velocity[1];
        if (delta[2] < 0) velocity[2] = -velocity[2];
        const bool relaid = m_sets[0].update(proxy->leaf, bounds, velocity, gDbvtMargin);
        if (relaid) ++m_updates_done;
        Restage(*proxy);
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        if (!relaid) return;
        m_needcleanup = true;
        PairWithTree(m_sets[1], *proxy);
        PairWithTree(m_sets[0], *proxy);
    }

    /// Moves the proxy to the front of the current stage's list.
    void Restage(btDbvtProxy& proxy) {
        btDbvtProxy*& from = m_stageRoots[proxy.stage];
        if (proxy.links[0])
            proxy.links[0]->links[1] = proxy.links[1];
        else
            from = proxy.links[1];
        if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
        btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
        proxy.links[0] = nullptr;
        proxy.links[1] = to;
        if (to) to->links[0] = &proxy;
        to = &proxy;
        proxy.stage = m_stageCurrent;
    }

    /// What setAabb does when handed the bounds a moving proxy already has and its leaf holds
    /// them: it counts the call and restages the proxy, the trees and the pairs untouched. False,
    /// having done nothing, where it would do more (a resting proxy, bounds outside the leaf, or
    /// bounds equal to the leaf's, which a broadphase built to leave out false updates would
    /// not restage).
    bool RestageHeldBounds(btDbvtProxy& proxy) {
        if (proxy.stage == STAGECOUNT) return false;
        const btDbvtVolume bounds = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
        const btDbvtVolume& held = proxy.leaf->volume;
        if (!held.Contain(bounds) || !Intersect(held, bounds) || !NotEqual(held, bounds)) return false;
        ++m_updates_call;
        Restage(proxy);
        return true;
    }

    /// Offers the pair cache every leaf of the tree whose volume meets the proxy's leaf, in the
    /// order of Bullet's search of a tree against a leaf: depth first, second child first.
    void PairWithTree(const btDbvt& tree, btDbvtProxy& proxy) {
        const btDbvtNode* leaf = proxy.leaf;
        if (!tree.m_root || !leaf) return;
        // Each level down adds one node to the stack at most.
        const size_t deepest = static_cast<size_t>(tree.m_leaves) + 2;
        if (stack.size() < deepest) stack.resize(deepest);
        const btDbvtNode** top = stack.data();
        *top++ = tree.m_root;
        while (top != stack.data()) {
            const btDbvtNode* node = *--top;
            if (node == leaf || !Overlap(node->volume, leaf->volume)) continue;
            if (node->isinternal()) {
                *top++ = node->childs[0];
                *top++ = node->childs[1];
                continue;
            }
            m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(node->data), &proxy);
            ++m_newpairs;
        }
    }

    std::vector<const btDbvtNode*> stack;
};

struct PhysicsWorld::Dynamics final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Bullet's refresh of every active object's bounds before the pair search, except that the
    /// bounds of a collider without a body whose shape has not moved since they were last
    /// worked out are handed to the broadphase as they stand, rather than worked out again.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* obj = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !obj->isActive()) continue;
            auto* c = static_cast<Collider*>(obj->getUserPointer());
            if (c && c->boundsFresh) {
                auto* proxy = static_cast<btDbvtProxy*>(obj->getBroadphaseHandle());
                if (static_cast<Broadphase*>(getBroadphase())->RestageHeldBounds(*proxy)) continue;
                const btVector3 min = proxy->m_aabbMin, max = proxy->m_aabbMax;
                getBroadphase()->setAabb(proxy, min, max, getDispatcher());
                continue;
            }
            updateSingleAabb(obj);
            if (c) c->boundsFresh = KeepsBounds(*obj);
        }
    }

    /// Only the world moves a collision object without a body, and it works out the bounds
    /// anew whenever it does.
    static bool KeepsBounds(const btCollisionObject& obj) {
        return obj.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && obj.isStaticObject();
    }
};

PhysicsWorld::PhysicsWorld(ClientContext& ctx, int pooledPairs) : context(ctx) {
    collisionMatrix.fill(kAllLayers);
    // Bullet lays its pools out in full, touching every page, when the world is made: the
    // default 4096 contact manifolds alone are over 3 MiB a client. A scene meets far fewer
    // pairs at once, and any beyond the pools come from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = std::max(pooledPairs, 1);
    pools.m_defaultMaxCollisionAlgorithmPoolSize = std::max(pooledPairs, 1);
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<PairDispatcher>(configuration.get(), *this);
    broadphase = std::make_unique<Broadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<Dynamics>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    world->setGravity(ToBullet(gravity));
    // Resting scenery keeps its bounds; the world refreshes those of moved colliders itself.
    world->setForceUpdateAllAabbs(false);
    pairFilter = std::make_unique<PairFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    hookId = ctx.AddStageHook(FrameStage::Physics, [this] { StepFrame(); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures this, so it goes first. Colliders must leave while the Bullet world still
    // exists, because Remove takes their objects out of it.
    context.RemoveStageHook(hookId);
    while (!colliders.empty()) Remove(*colliders.back());
}

PhysicsWorld& CurrentPhysics() { return ClientContext::Current()->Service<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vector3 value) {
    gravity = value;
    // Bullet's world has its own copy; the member is what ConfigureBody hands to single bodies.
    world->setGravity(ToBullet(value));
}

// ---- layer matrix ----

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    // An unchanged setting returns early, which spares reinserting every collider on both layers.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    // The matrix is kept symmetric so that a lookup needs one row only. Ignoring layers 3 and 5
    // clears bit 5 of row 3 and bit 3 of row 5.
    auto set = [&](int row, int column) {
        if (ignore)
            collisionMatrix[static_cast<size_t>(row)] &= ~LayerBit(column);
        else
            collisionMatrix[static_cast<size_t>(row)] |= LayerBit(column);
    };
    set(a, b);
    set(b, a);
    for (Collider* c : colliders) {
        int layer = c->gameObject().layer;
        if (layer == a || layer == b) Reinsert(*c);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range counts as not ignored, whereas CollisionMask returns an empty mask for
    // it.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (collisionMatrix[static_cast<size_t>(a)] & LayerBit(b)) == 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return collisionMatrix[static_cast<size_t>(layer)];
}

bool PhysicsWorld::ShouldPair(const Collider& a, const Collider& b) const {
    if (&a.gameObject() == &b.gameObject()) return false;
    // The null test matters: two pieces of scenery both have no attached body and must not count
    // as parts of the same one.
    if (a.attached && a.attached == b.attached) return false;
    // Uses the layer recorded at the last insertion, so Add and Reinsert must set syncedLayer
    // before they hand the object to Bullet.
    if (GetIgnoreLayerCollision(a.syncedLayer, b.syncedLayer)) return false;
    if (a.trigger || b.trigger) return true;
    // Only the collider that drives a body has body set. Other colliders attached to that body
    // count as static here.
    auto dynamic = [](const Collider& c) { return c.body && !c.body->kinematic; };
    return dynamic(a) || dynamic(b);
}

// ---- membership ----

void PhysicsWorld::Add(Collider& c) {
    if (c.world) return;
    GameObject& go = c.gameObject();
    c.world = this;
    c.attached = nullptr;
    if (RigidBody* rb = go.GetInParent<RigidBody>(); rb && rb->IsActiveAndEnabled()) c.attached = rb;
    c.body = nullptr;
    if (c.attached && &c.attached->gameObject() == &go && !c.trigger && c.attached->FindCollider() == &c) {
        c.body = c.attached;
        c.body->collider = &c;
    }

    c.shape = c.MakeShape();
    const Transform::WorldPlacement placed = c.transform().World();
    c.syncedScale = AbsScale(placed.scale);
    c.shape->setLocalScaling(ToBullet(c.syncedScale));
    c.syncedLayer = go.layer;

    if (c.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, c.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        c.object = std::move(body);
    } else {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    btCollisionObject& obj = *c.object;
    if (c.trigger) obj.setCollisionFlags(obj.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj.setUserPointer(&c);
    obj.setFriction(c.friction);
    obj.setRestitution(c.bounciness);
    obj.setWorldTransform(Placement(c, placed));
    c.placedFrom = placed;
    c.syncedStamp = placed.stamp;
    c.placedAt = ++placements;
    // The broadphase takes the shape's bare bounds, without the margin of later refreshes.
    c.boundsFresh = false;

    if (auto* rigid = btRigidBody::upcast(&obj)) {
        rigid->setInterpolationWorldTransform(obj.getWorldTransform());
        ConfigureBody(c);
        if (!c.body->IsKinematic()) {
            rigid->setLinearVelocity(ToBullet(c.body->velocity));
            rigid->setAngularVelocity(ToBullet(c.body->angularVelocity));
        }
        world->addRigidBody(rigid, -1, -1);
    } else {
        world->addCollisionObject(&obj, -1, -1);
        obj.forceActivationState(ISLAND_SLEEPING);
    }
    c.slot = colliders.size();
    colliders.push_back(&c);
    ++addedSinceRebalance;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world != this) return;
    if (c.body) {
        if (auto* rigid = btRigidBody::upcast(c.object.get())) {
            // Velocities are saved on the body so that Add can restore them, which lets a dynamic
            // body keep moving through a Rebuild.
            c.body->velocity = FromBullet(rigid->getLinearVelocity());
            c.body->angularVelocity = FromBullet(rigid->getAngularVelocity());
        }
        if (c.body->collider == &c) c.body->collider = nullptr;
        c.body = nullptr;
    }
    // The object leaves Bullet before it is freed, and it is freed before the shape it points to.
    world->removeCollisionObject(c.object.get());
    c.object.reset();
    c.shape.reset();
    c.world = nullptr;
    c.attached = nullptr;
    // The last collider fills the gap, so removal takes constant time but changes the order. With
    // five colliders, removing slot 1 moves slot 4 there; removing the last one just assigns it to
    // itself.
    Collider* last = colliders.back();
    colliders[c.slot] = last;
    last->slot = c.slot;
    colliders.pop_back();
    // Pairs end without callbacks: the collider has left, whether or not it still lives.
    std::erase_if(contacts, [&](const ContactPair& p) { return p.a == &c || p.b == &c; });
}

void PhysicsWorld::Rebuild(Collider& c) {
    if (c.world != this) return;
    // Keep the contact pairs: what still overlaps after the change stays, the rest exits.
    std::vector<ContactPair> kept;
    for (const ContactPair& p : contacts)
        if (p.a == &c || p.b == &c) kept.push_back(p);
    Remove(c);
    Add(c);
    // Remove has erased these pairs. Without putting them back, a pair that still touches would
    // report a second enter at the next step; the sort restores the order that the merge in
    // UpdateContacts needs.
    contacts.insert(contacts.end(), kept.begin(), kept.end());
    std::sort(contacts.begin(), contacts.end());
}

void PhysicsWorld::Reinsert(Collider& c) {
    c.syncedLayer = c.gameObject().layer;
    c.boundsFresh = false;
    btCollisionObject* obj = c.object.get();
    if (auto* rigid = btRigidBody::upcast(obj)) {
        world->removeRigidBody(rigid);
        world->addRigidBody(rigid, -1, -1);
    } else {
        int state = obj->getActivationState();
        world->removeCollisionObject(obj);
        world->addCollisionObject(obj, -1, -1);
        obj->forceActivationState(state);
    }
}

void PhysicsWorld::ConfigureBody(Collider& c) {
    auto* rigid = btRigidBody::upcast(c.object.get());
    if (!rigid || !c.body) return;
    const RigidBody& rb = *c.body;
    // Setting a zero mass marks a body static, so the flags are set after the mass.
    const int flags = rigid->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.kinematic) {
        // Zero mass makes the body immovable for the solver. Sleep is disabled below so that its
        // transform-driven motion keeps affecting what it touches.
        rigid->setMassProps(0, btVector3(0, 0, 0));
        rigid->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // Inertia depends on the scaled shape, which is why PlaceFromTransform calls this method
        // again after a change of scale.
        c.shape->calculateLocalInertia(rb.mass, inertia);
        rigid->setMassProps(rb.mass, inertia);
        rigid->setCollisionFlags(flags);
        // Leaving the never-sleep state takes forceActivationState, since Bullet's plain setter
        // refuses to overwrite it.
        if (rb.neverSleeps)
            rigid->forceActivationState(DISABLE_DEACTIVATION);
        else if (rigid->getActivationState() == DISABLE_DEACTIVATION)
            rigid->forceActivationState(ACTIVE_TAG);
    }
    rigid->updateInertiaTensor();
    rigid->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    // A body that cannot turn needs no gyroscopic terms.
    if (rb.freezeRotation)
        rigid->setFlags(rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
        rigid->setFlags(rigid->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // Bullet's damping ranges from 0 to 1, so a drag of 3 acts as 1.
    rigid->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    if (rb.useGravity && !rb.kinematic) {
        rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the body's mass, so it has to follow
        // setMassProps.
        rigid->setGravity(ToBullet(gravity));
    } else {
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
    rigid->activate();
}

// ---- stepping ----

void PhysicsWorld::AddFixedStepListener(FixedStepListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// The slot is emptied rather than erased, so a listener may remove itself or another during
// OnFixedStep without shifting the running loop. Simulate erases the empty slots afterwards.
void PhysicsWorld::RemoveFixedStepListener(FixedStepListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    *it = nullptr;
    listenersRemoved = true;
}

void PhysicsWorld::StepFrame() {
    const float fixed = context.clock.fixedDeltaTime;
    if (fixed <= 0) return;
    accumulator += context.clock.deltaTime;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 over to the next
    // frame.
    while (accumulator >= fixed && steps < maxStepsPerFrame) {
        Simulate(fixed);
        accumulator -= fixed;
        ++steps;
    }
    // Whole steps beyond the limit are dropped and only the fraction stays. With a limit of 5, a
    // frame of 0.25 runs five steps, and the remaining 0.15 shrinks to about 0.01.
    if (accumulator >= fixed) accumulator = std::fmod(accumulator, static_cast<double>(fixed));
}

void PhysicsWorld::Simulate(float dt) {
    if (dt <= 0) return;
    ++stepCount;
    lastStep = dt;
    SyncFromTransforms();
    const size_t livePairs = static_cast<size_t>(world->getPairCache()->getNumOverlappingPairs());
    if (pairsExaminedAt.size() > kStalePairRecords * (livePairs + 64)) pairsExaminedAt.clear();
    for (size_t i = 0; i < listeners.size(); ++i)
        if (FixedStepListener* l = listeners[i]) l->OnFixedStep(dt);
    if (listenersRemoved) {
        std::erase(listeners, nullptr);
        listenersRemoved = false;
    }
    world->stepSimulation(dt, 0, dt);
    WriteBackBodies();
    UpdateContacts();
    DispatchEvents();
}

btTransform PhysicsWorld::Placement(const Collider& c, const Transform::WorldPlacement& placed) {
    return ToBullet(placed.position + placed.rotation * Vector3::Scale(c.center, placed.scale), placed.rotation);
}

void PhysicsWorld::PlaceFromTransform(Collider& c) {
    const Transform::WorldPlacement placed = c.transform().World();
    Vector3 scale = AbsScale(placed.scale);
    bool moved = false;
    if (!(scale == c.syncedScale)) {
        c.syncedScale = scale;
        c.shape->setLocalScaling(ToBullet(scale));
        if (c.body) ConfigureBody(c);
        // Contact points kept from before hold places on the old shape, which Bullet would
        // go on reading as touching: the collider's pairs are examined afresh.
        world->getPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(), dispatcher.get());
        moved = true;
    }
    btCollisionObject& obj = *c.object;
    bool unmoved = false;
    if (!moved && !c.body && SamePlacedFrom(c, placed)) {
        // The same placement of the object gives the shape the same place; setting it again
        // keeps Bullet's count of the object's changes.
        unmoved = true;
        obj.setWorldTransform(btTransform(obj.getWorldTransform()));
    } else {
        const btTransform placement = Placement(c, placed);
        unmoved = !moved && SamePlacement(placement, obj.getWorldTransform());
        if (!unmoved) c.placedAt = ++placements;
        obj.setWorldTransform(placement);
        c.placedFrom = placed;
    }
    c.syncedStamp = placed.stamp;
    if (auto* rigid = btRigidBody::upcast(&obj)) {
        // A kinematic body keeps its previous placement as the interpolation transform, from
        // which Bullet derives the velocity it carries dynamic bodies with.
        if (!c.body || !c.body->kinematic) rigid->setInterpolationWorldTransform(obj.getWorldTransform());
        rigid->activate(true);
    } else {
        obj.forceActivationState(ACTIVE_TAG);
        c.awakeUntilStep = stepCount + kAwakeStepsAfterMove;
    }
    if (unmoved && BoundsCurrent(c)) {
        // The world refreshes the bounds of every active object before its pair search, and
        // does so for this one too: here it would only relink the proxy in its stage list,
        // which the refresh relinks again. Only the broadphase's count of calls is kept.
        ++static_cast<btDbvtBroadphase&>(*broadphase).m_updates_call;
        return;
    }
    world->updateSingleAabb(&obj);
    c.boundsFresh = Dynamics::KeepsBounds(obj);
}

bool PhysicsWorld::SamePlacedFrom(const Collider& c, const Transform::WorldPlacement& placed) {
    // Bit for bit, as SamePlacement compares.
    const Transform::WorldPlacement& from = c.placedFrom;
    return std::memcmp(&placed.position, &from.position, sizeof(Vector3)) == 0 &&
           std::memcmp(&placed.rotation, &from.rotation, sizeof(Quaternion)) == 0 &&
           std::memcmp(&placed.scale, &from.scale, sizeof(Vector3)) == 0;
}

bool PhysicsWorld::BoundsCurrent(const Collider& c) {
    // A proxy in the tree of resting ones would move to the other tree, changing the trees the
    // next search walks.
    const btCollisionObject& obj = *c.object;
    if (!c.boundsFresh || !obj.isActive()) return false;
    const auto* proxy = static_cast<const btDbvtProxy*>(obj.getBroadphaseHandle());
    return proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT;
}

void PhysicsWorld::SyncFromTransforms() {
    // Colliders join the broadphase one by one, which leaves its trees lopsided after a scene is
    // laid out; a rebalance makes every later ray and pair search cheaper.
    if (addedSinceRebalance >= kRebalanceAfterAdds) {
        static_cast<btDbvtBroadphase*>(broadphase.get())->optimize();
        addedSinceRebalance = 0;
    }
    // Most colliders rest; what costs here is reaching their scattered objects, so the memory
    // of those a few places ahead is asked for early.
    constexpr size_t kCollidersAhead = 8, kObjectsAhead = 4;
    const size_t count = colliders.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kCollidersAhead < count) __builtin_prefetch(colliders[i + kCollidersAhead]);
        if (i + kObjectsAhead < count) __builtin_prefetch(&colliders[i + kObjectsAhead]->gameObject());
        Collider& c = *colliders[i];
        if (c.gameObject().layer != c.syncedLayer) Reinsert(c);
        if (c.transform().ChangeStamp() != c.syncedStamp) {
            PlaceFromTransform(c);
        } else if (!c.body && c.awakeUntilStep != 0 && stepCount > c.awakeUntilStep) {
            c.awakeUntilStep = 0;
            c.object->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::WriteBackBodies() {
    for (Collider* c : colliders) {
        if (!c->body || c->body->kinematic || !c->object->isActive()) continue;
        const btTransform& bt = c->object->getWorldTransform();
        Transform& t = c->transform();
        Quaternion rotation = FromBullet(bt.getRotation());
        // Inverts the centre offset applied on placement: an origin of (10, 2, 0) with a scaled
        // centre of (0, 2, 0) gives back (10, 0, 0).
        Vector3 position = FromBullet(bt.getOrigin()) - rotation * Vector3::Scale(c->center, t.LossyScale());
        t.SetPositionAndRotation(position, rotation);
        // Without the new stamp, the next step would take this write for a teleport, place the
        // body again and keep it from falling asleep.
        c->syncedStamp = t.ChangeStamp();
    }
}

// ---- contacts and callbacks ----

void PhysicsWorld::ExaminePair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* a = static_cast<const Collider*>(o0->getUserPointer());
    auto* b = static_cast<const Collider*>(o1->getUserPointer());
    PairDispatcher& pairs = static_cast<PairDispatcher&>(dispatcher);
    if (pairs.ApartAndUntouched(pair)) return;
    // Bodies move inside the simulation and their contacts feed the solver: always examined.
    if (!a || !b || a->body || b->body) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    PhysicsWorld& self = pairs.world;
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(pair.m_pProxy0->m_uniqueId)) << 32 |
                         static_cast<uint32_t>(pair.m_pProxy1->m_uniqueId);
    // Examined with both where they stand now, the pair's manifold already holds what Bullet
    // would find again (only the ages of its points, which nothing reads for such a pair, lag).
    if (pair.m_algorithm) {
        const auto examined = self.pairsExaminedAt.find(key);
        if (examined != self.pairsExaminedAt.end() && examined->second >= a->placedAt && examined->second >= b->placedAt) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    self.pairsExaminedAt[key] = self.placements;
}

void PhysicsWorld::UpdateContacts() {
    // A solid pair counts as touching within this distance; a trigger needs true overlap.
    constexpr float kTouchSlop = 0.01f;
    std::vector<ContactPair>& now = scratchContacts;
    now.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        auto* a = static_cast<Collider*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<Collider*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        const bool trigger = a->trigger || b->trigger;
        const float limit = trigger ? 0.0f : kTouchSlop;
        bool touching = false;
        // Negative distance means penetration. A gap of 0.005 is touching for a solid pair but not
        // for a trigger.
        for (int j = 0; j < points && !touching; ++j) touching = m->getContactPoint(j).getDistance() < limit;
        if (!touching) continue;
        // The lower id comes first, so a pair has one form whichever way Bullet lists its bodies.
        // Sorting by id rather than address also fixes the callback order.
        if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
        now.push_back({a, b, a->InstanceId(), b->InstanceId(), trigger});
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const ContactPair& x, const ContactPair& y) { return x.SamePair(y); }),
              now.end());

    // Merge the sorted lists of the last step and this one into events.
    events.clear();
    auto began = [&](const ContactPair& p) {
        events.push_back({p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p.a, p.b});
    };
    auto ended = [&](const ContactPair& p) {
        events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p.a, p.b});
    };
    size_t i = 0, j = 0;
    // Both lists are sorted by id. Going from (1,2), (1,4) to (1,4), (2,3) ends the first pair,
    // continues the second and begins the third.
    while (i < contacts.size() || j < now.size()) {
        if (j == now.size() || (i < contacts.size() && contacts[i] < now[j])) {
            ended(contacts[i++]);
        } else if (i == contacts.size() || now[j] < contacts[i]) {
            began(now[j++]);
        } else {
            const ContactPair& was = contacts[i++];
            const ContactPair& is = now[j++];
            // A collider may have switched between solid and trigger while touching. The old kind
            // then exits before the new kind enters.
            if (was.trigger != is.trigger) {
                ended(was);
                began(is);
            } else if (is.trigger) {
                events.push_back({EventKind::TriggerStay, is.a, is.b});
            }
        }
    }
    // Done before dispatch, so a Remove from within a callback edits the current record. The old
    // list becomes the next step's scratch buffer.
    contacts.swap(now);
}

void PhysicsWorld::DispatchEvents() {
    // A callback may take colliders out of the world; later events of those are skipped.
    for (size_t i = 0; i < events.size(); ++i) {
        ContactEvent e = events[i];
        if (!e.a->InWorld() || !e.b->InWorld()) continue;
        Deliver(e.kind, *e.a, *e.b);
        // The first delivery may have removed either collider, so both are checked again before
        // the other side is told.
        if (!e.a->InWorld() || !e.b->InWorld()) continue;
        Deliver(e.kind, *e.b, *e.a);
    }
    events.clear();
}

bool PhysicsWorld::Wants(const Component& c, EventKind kind) {
    switch (kind) {
        case EventKind::TriggerEnter: return c.wantsTriggerEnter;
        case EventKind::TriggerStay: return c.wantsTriggerStay;
        case EventKind::TriggerExit: return c.wantsTriggerExit;
        case EventKind::CollisionEnter: return c.wantsCollisionEnter;
        case EventKind::CollisionExit: return c.wantsCollisionExit;
    }
    return true;
}

void PhysicsWorld::Deliver(EventKind kind, Collider& self, Collider& other) {
    GameObject& target = self.gameObject();
    if (kind == EventKind::TriggerStay && !target.WantsTriggerStay()) return;
    for (size_t i = 0; i < target.Components().size(); ++i) {
        Component* c = target.Components()[i].get();
        if (!Wants(*c, kind) || !c->IsActiveAndEnabled()) continue;
        try {
            switch (kind) {
                case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventKind::TriggerStay: c->OnTriggerStay(other); break;
                case EventKind::TriggerExit: c->OnTriggerExit(other); break;
                case EventKind::CollisionEnter: c->OnCollisionEnter(other); break;
                case EventKind::CollisionExit: c->OnCollisionExit(other); break;
            }
        } catch (const std::exception& ex) {
            ClientContext::ReportCallbackError(std::string("physics callback failed: ") + ex.what());
        }
        if (!other.InWorld()) return;
    }
    if (kind == EventKind::TriggerStay) target.RecheckTriggerStay();
}

}  // namespace vorrel
