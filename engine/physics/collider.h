// Colliders: the solid or trigger shapes of a scene object in its client's physics world.
// A collider is in the world while it is enabled and its object active; disabling it, hiding its
// object or destroying it takes it out at once. Without a rigid body it stays where its
// transform puts it (moving the transform moves it); with one, the body moves the object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;

namespace vorrel {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports what enters, stays in and leaves it, and stops nothing.
    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    /// Offset of the shape's centre from the object's origin, in the object's own space.
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    float Friction() const { return friction; }
    void SetFriction(float value);
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);

    /// The rigid body that moves this collider (on its object or a parent), or null.
    RigidBody* AttachedRigidBody() const;
    /// True while the collider is part of its client's physics world.
    bool InWorld() const { return world != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    /// The shape in the object's own units; the world applies the object's scale.
    virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;
    /// Builds the shape and world object anew after a change of its values.
    void Rebuild();

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    bool trigger = false;
    Vector3 center;
    float friction = 0.5f;
    float bounciness = 0;

    // Owned by the world while the collider is in it.
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    RigidBody* body = nullptr;  // set when this collider is its rigid body's shape
    RigidBody* attached = nullptr;
    size_t slot = 0;
    uint64_t syncedStamp = 0;
    int syncedLayer = 0;
    Vector3 syncedScale;
    // The object's world placement the shape was last placed from, kept for a collider
    // without a body (only the world moves its shape).
    Transform::WorldPlacement placedFrom{};
    int64_t awakeUntilStep = 0;
    /// The world's placement count when this collider's shape last moved or changed scale.
    uint64_t placedAt = 0;
    /// The broadphase holds the bounds the world last worked out for the shape where it stands.
    bool boundsFresh = false;
};

class BoxCollider final : public Collider {
public:
    /// Full edge lengths.
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value);

private:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    Vector3 size = Vector3::One();
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

private:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    float Radius() const { return radius; }
    void SetRadius(float value);
    /// Full height, end caps included; never less than the diameter.
    float Height() const { return height; }
    void SetHeight(float value);
    Axis Direction() const { return direction; }
    void SetDirection(Axis value);

private:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;
};

/// A triangle mesh for scenery (floors, terrain, ramps). Queries and bodies meet its faces from
/// their front side.
class MeshCollider final : public Collider {
public:
    /// Vertices in the object's own space and three vertex indexes per triangle; indexes out of
    /// range drop their triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<int>& Triangles() const { return triangles; }

private:
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

}  // namespace vorrel
