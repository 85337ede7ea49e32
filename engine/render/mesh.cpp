/*
 * Keeps a mesh's vertices, triangles, normals and bounding box in step. Set stores the vertices,
 * admits just the triangles that index them, then derives normals and bounds from the stored
 * lists. A direct edit of those lists leaves the derived values stale until the recalculations run
 * again.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace vorrel {

void Mesh::Set(std::vector<Vector3> vertexList, std::vector<int> triangleList) {
    vertices = std::move(vertexList);
    triangles.clear();
    const int count = static_cast<int>(vertices.size());
    auto inRange = [count](int i) { return i >= 0 && i < count; };
    // Seven indices give the triples at 0 and 3; at t = 6 the test 8 < 7 fails, so the leftover
    // index is dropped.
    for (size_t t = 0; t + 2 < triangleList.size(); t += 3)
        if (inRange(triangleList[t]) && inRange(triangleList[t + 1]) && inRange(triangleList[t + 2]))
            triangles.insert(triangles.end(), triangleList.begin() + static_cast<long>(t),
                             triangleList.begin() + static_cast<long>(t + 3));
    RecalculateNormals();
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    normals.clear();
    bounds = {};
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
             c = static_cast<size_t>(triangles[t + 2]);
        // The cross product is as long as twice the triangle's area, so summing it unnormalized
        // lets larger faces weigh more.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) n = n.Normalized();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace vorrel
