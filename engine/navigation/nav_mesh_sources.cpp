/*
 * Turns the scenery colliders of a world into one list of world-space triangles for the navigation
 * mesh builder. The collecting function goes through the components, filters them, and chooses a
 * shape and a walkable flag for each; the writer then appends the vertices and triangles to the
 * geometry they share. A shape's vertices go in before its triangles, whose indexes are offset by
 * the vertex count from before the shape. The result is a copy, so objects that move later do not
 * change it.
 */
#include "engine/navigation/nav_mesh_sources.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace vorrel {

namespace {

// AttachedRigidBody gives null for a collider outside the physics world, so colliders must already
// be in it for moving bodies to be told from scenery.
bool IsScenery(const Collider& collider) {
    return collider.IsActiveAndEnabled() && !collider.isTrigger() && !collider.AttachedRigidBody() &&
           !collider.gameObject().GetInParent<NavMeshAgent>();
}

// Keeps a reference, so the geometry must outlive the writer. Starting from empty geometry,
// triangle n has its indexes at 3n to 3n + 2 and its flag at walkable[n].
class GeometryWriter {
public:
    explicit GeometryWriter(NavMeshGeometry& g) : geometry(g) {}

    /// A box of `size` around `center` in the object's own space.
    void AddBox(const Transform& transform, Vector3 center, Vector3 size, uint8_t walkable) {
        // Corner i has the high x, y, z side where bits 0, 1, 2 of i are set.
        std::array<Vector3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            // For i = 5 and size (2, 4, 6), local is (0.5, -0.5, 0.5) and the offset from the
            // centre is (1, -2, 3).
            Vector3 local{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
            corners[static_cast<size_t>(i)] = transform.TransformPoint(center + Vector3::Scale(local, size));
        }
        const Vector3 middle = transform.TransformPoint(center);
        const int first = geometry.VertexCount();
        for (Vector3 corner : corners) AddVertex(corner);
        // Each row goes round the edge of its face, so corners 0, 1, 2 and 0, 2, 3 of a row split
        // it along one diagonal.
        static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        for (const auto& face : kFaces) {
            const Vector3& a = corners[static_cast<size_t>(face[0])];
            const Vector3& b = corners[static_cast<size_t>(face[1])];
            const Vector3& c = corners[static_cast<size_t>(face[2])];
            // Wound so that the front faces outwards, whatever the object's rotation and scale.
            const bool outward = Vector3::Dot(Vector3::Cross(b - a, c - a), a - middle) >= 0;
            // Swapping the second and fourth corners reverses the winding but keeps the diagonal.
            // On an unrotated unit box, face 0 2 6 4 has a cross product toward +x while it lies
            // on the -x side, so it is written as 0 4 6 2.
            const int q[4] = {face[0], outward ? face[1] : face[3], face[2], outward ? face[3] : face[1]};
            AddTriangle(first + q[0], first + q[1], first + q[2], walkable);
            AddTriangle(first + q[0], first + q[2], first + q[3], walkable);
        }
    }

    void AddMesh(const Transform& transform, const MeshCollider& mesh, uint8_t walkable) {
        const int first = geometry.VertexCount();
        for (Vector3 v : mesh.Vertices()) AddVertex(transform.TransformPoint(v));
        const int count = static_cast<int>(mesh.Vertices().size());
        const std::vector<int>& t = mesh.Triangles();
        // An incomplete triple at the end is ignored.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // Indexes out of range drop their triangle, as in the physics world.
            if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= count || t[i + 1] >= count || t[i + 2] >= count)
                continue;
            AddTriangle(first + t[i], first + t[i + 1], first + t[i + 2], walkable);
        }
    }

private:
    void AddVertex(Vector3 p) { geometry.vertices.insert(geometry.vertices.end(), {p.x, p.y, p.z}); }
    void AddTriangle(int a, int b, int c, uint8_t walkable) {
        geometry.triangles.insert(geometry.triangles.end(), {a, b, c});
        geometry.walkable.push_back(walkable);
    }

    NavMeshGeometry& geometry;
};

}  // namespace

NavMeshGeometry CollectNavMeshGeometry(const ObjectWorld& world) {
    NavMeshGeometry geometry;
    GeometryWriter writer(geometry);
    for (Component* component : world.AllComponents()) {
        auto* collider = dynamic_cast<Collider*>(component);
        if (!collider || !IsScenery(*collider)) continue;
        const Transform& transform = collider->transform();
        const uint8_t walkable = collider->Get<NavMeshWalkable>() ? 1 : 0;
        const Vector3 center = collider->Center();
        // A collider of none of these four types adds nothing.
        if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
            writer.AddBox(transform, center, box->Size(), walkable);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
            writer.AddBox(transform, center, Vector3::One() * (2 * sphere->Radius()), walkable);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
            // Starts as a cube of the diameter and stretches along the capsule's axis: radius 0.5
            // and height 2 along Y give 1 x 2 x 1.
            Vector3 size = Vector3::One() * (2 * capsule->Radius());
            switch (capsule->Direction()) {
                case CapsuleCollider::Axis::X: size.x = capsule->Height(); break;
                case CapsuleCollider::Axis::Y: size.y = capsule->Height(); break;
                case CapsuleCollider::Axis::Z: size.z = capsule->Height(); break;
            }
            writer.AddBox(transform, center, size, walkable);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(collider)) {
            writer.AddMesh(transform, *mesh, walkable);
        }
    }
    return geometry;
}

}  // namespace vorrel
