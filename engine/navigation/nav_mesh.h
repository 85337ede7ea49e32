// A navigation mesh: the floor an agent can walk, as convex polygons, built by Recast from
// triangles and searched by Detour. Scenes do not build one themselves: the client's Navigation
// service builds the mesh of the active scene from its colliders (navigation.h).
//
//     NavMesh* mesh = CurrentNavigation().ActiveMesh();        // null: nothing walkable here
//     std::vector<Vector3> corners;
//     if (mesh && mesh->CalculatePath(from, to, corners) == NavPathStatus::Complete) ...
//
// What the mesh leaves out: floor closer than the agent radius to an obstacle, floor with less
// than the agent height above it, slopes steeper than the maximum, and the sides of drops higher
// than the step the agent can climb. Points given to queries need not lie on the mesh: each is
// moved to the nearest polygon within kNavSearchExtents of it first; a point farther off finds
// nothing. Heights on the mesh may lie up to one cell height above the floor they stand for.
//
// Queries share the mesh's scratch buffers, so a mesh serves one client's main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector.h"

namespace vorrel {

/// Half size of the box around a query point in which the nearest polygon is looked for: a
/// destination inside a wall, a little off the floor or at a jumping player's height still
/// counts.
constexpr Vector3 kNavSearchExtents{2.0f, 4.0f, 2.0f};

/// The walker the mesh is built for, and the size of Recast's voxels. The defaults are the
/// player character's body (mover.h), so a path of the mesh is a path a player can walk.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    /// Highest step walked up or down.
    float maxClimb = 0.3f;
    /// Steepest walkable slope, in degrees.
    float maxSlope = 50.0f;
    /// Voxel width and height. Smaller cells follow walls more closely and cost more to build.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

/// World-space triangles to build a mesh from. A walkable triangle may carry agents (when it is
/// not too steep); any other triangle is an obstacle: it blocks the space it fills and nobody
/// walks on it.
struct NavMeshGeometry {
    /// x, y, z of each vertex.
    std::vector<float> vertices;
    /// Three vertex indexes per triangle, wound counter-clockwise seen from the front.
    std::vector<int> triangles;
    /// One entry per triangle: 1 walkable, 0 obstacle.
    std::vector<uint8_t> walkable;

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(walkable.size()); }
    bool operator==(const NavMeshGeometry&) const = default;
};

enum class NavPathStatus {
    /// The path ends at the destination.
    Complete,
    /// The destination cannot be reached; the path ends at the reachable point nearest to it.
    Partial,
    /// No path: the start or the destination is not near the mesh.
    Invalid,
};

struct NavMeshHit {
    /// Where the walk along the floor was blocked.
    Vector3 position;
    /// The blocking edge's normal, flat, pointing back toward the start.
    Vector3 normal;
    /// From the start to `position`, horizontally.
    float distance = 0;
};

class NavMesh {
public:
    /// Builds a mesh; null (with the reason in the log) when the geometry has nothing walkable
    /// or Recast cannot build it.
    static std::unique_ptr<NavMesh> Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshBuildSettings& Settings() const { return settings; }
    int PolygonCount() const;

    /// The point of the mesh nearest to `position`, if one lies within `maxDistance` of it.
    bool SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh);
    /// The shortest walk from `from` to `to` as the corners to pass, from the start (on the mesh)
    /// to the end; `corners` is cleared first and empty for an invalid path.
    NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
    /// Walks the floor in a straight line from `from` toward `to`: true when an edge of the mesh
    /// (a wall, a drop) stops the walk first, with `hit` telling where. False when the line
    /// stays on the mesh, or when `from` is not near it.
    bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit);

private:
    friend class NavMeshAgent;
    struct Detour;
    NavMesh(const NavMeshBuildSettings& settings, std::unique_ptr<Detour> detour);

    NavMeshBuildSettings settings;
    std::unique_ptr<Detour> detour;
};

}  // namespace vorrel
