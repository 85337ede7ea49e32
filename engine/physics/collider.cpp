/*
 * Holds the values of each collider and turns them into Bullet shapes, while the physics world
 * owns the decision of when a shape exists. Enabling adds the collider to the world, and disabling
 * or destroying it takes it out. Setters store their value first; those that alter the geometry
 * then have the world rebuild the collider, which does nothing while it is outside. Friction and
 * bounciness go straight to the live Bullet object instead.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

Collider::Collider() = default;

// Covers a collider destroyed while still in the world, which would otherwise keep a dangling
// pointer to it.
Collider::~Collider() {
    if (world) world->Remove(*this);
}

void Collider::OnEnable() { Context().Service<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (world) world->Remove(*this);
}

void Collider::Rebuild() {
    if (world) world->Rebuild(*this);
}

// The stored pointer counts only while the collider is in the world, so a disabled collider
// reports no body.
RigidBody* Collider::AttachedRigidBody() const { return world ? attached : nullptr; }

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    // Stored before the world check, so a collider that is outside keeps the new value for when it
    // is added.
    trigger = value;
    if (!world) return;
    // A collider that turns solid may become its object's body, one that turns trigger stops being it.
    if (RigidBody* rb = gameObject().GetInParent<RigidBody>(); rb && rb->IsActiveAndEnabled())
        rb->Reattach();
    else
        Rebuild();
}

void Collider::SetCenter(Vector3 value) {
    center = value;
    Rebuild();
}

void Collider::SetFriction(float value) {
    friction = std::max(value, 0.0f);
    if (object) object->setFriction(friction);
}

void Collider::SetBounciness(float value) {
    bounciness = std::clamp(value, 0.0f, 1.0f);
    if (object) object->setRestitution(bounciness);
}

// ---- shapes ----

void BoxCollider::SetSize(Vector3 value) {
    size = {std::max(value.x, 0.0f), std::max(value.y, 0.0f), std::max(value.z, 0.0f)};
    Rebuild();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
    auto box = std::make_unique<btBoxShape>(ToBullet(size * 0.5f));
    // Bullet keeps the margin inside the box; a thin box (a pane, a tile) gets a thin margin.
    float thinnest = std::min({size.x, size.y, size.z}) * 0.5f;
    // The margin is at most half the thinnest edge: a box 0.02 thick caps it at 0.01, and a
    // completely flat one at 0.001.
    box->setMargin(std::min(box->getMargin(), std::max(thinnest, 0.001f)));
    return box;
}

void SphereCollider::SetRadius(float value) {
    radius = std::max(value, 0.0f);
    Rebuild();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
    return std::make_unique<btSphereShape>(std::max(radius, 0.001f));
}

void CapsuleCollider::SetRadius(float value) {
    radius = std::max(value, 0.0f);
    Rebuild();
}

void CapsuleCollider::SetHeight(float value) {
    height = std::max(value, 0.0f);
    Rebuild();
}

void CapsuleCollider::SetDirection(Axis value) {
    direction = value;
    Rebuild();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() const {
    float r = std::max(radius, 0.001f);
    // Bullet's capsule height is the distance between the cap centres, without the caps. Radius
    // 0.5 and height 2 give 1; height 0.6 would give -0.4 and becomes 0, which leaves a sphere.
    float cylinder = std::max(height - 2 * r, 0.0f);
    switch (direction) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

namespace {
// Triangle data first, then the shape that reads it, so the data outlives the shape.
struct TriangleData {
    std::vector<btScalar> vertices;
    std::vector<int> indexes;
    // Stores pointers into the two vectors rather than copies, so they must not be resized or
    // freed while the shape is in use.
    btTriangleIndexVertexArray array;
    TriangleData(std::vector<btScalar> v, std::vector<int> i) : vertices(std::move(v)), indexes(std::move(i)) {
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indexes.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indexes.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(vertices.size() / 3);
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }
};

// Bases are built in the order listed and destroyed in reverse, so the arrays are filled before
// the shape builds its tree from them. Listing the shape first would make it read an unbuilt
// array.
struct OwnedTriangleMesh final : private TriangleData, public btBvhTriangleMeshShape {
    OwnedTriangleMesh(std::vector<btScalar> v, std::vector<int> i)
        : TriangleData(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    Rebuild();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() const {
    std::vector<btScalar> points;
    points.reserve(vertices.size() * 3);
    for (Vector3 p : vertices) points.insert(points.end(), {p.x, p.y, p.z});
    std::vector<int> kept;
    // Unused vertices stay in the list, so the kept indexes need no renumbering.
    const int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    // A tree cannot be built over zero triangles, so an unusable mesh becomes a shape that touches
    // nothing.
    if (kept.empty()) return std::make_unique<btEmptyShape>();
    return std::make_unique<OwnedTriangleMesh>(std::move(points), std::move(kept));
}

}  // namespace vorrel
