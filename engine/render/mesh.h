// A triangle mesh: vertex positions, triangles as triples of vertex indices, normals per vertex
// and the box that bounds it, in the space of the object that holds it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vorrel {

struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 Min() const { return center - size * 0.5f; }
    Vector3 Max() const { return center + size * 0.5f; }
};

class Mesh {
public:
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle.
    std::vector<int> triangles;
    std::vector<Vector3> normals;

    /// Sets the vertices and the triangles together and recomputes normals and bounds. Triangles
    /// with an index outside the vertices, and a trailing partial triple, are dropped.
    void Set(std::vector<Vector3> vertexList, std::vector<int> triangleList);
    void Clear();

    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    /// Normals as the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds; }

private:
    Bounds bounds;
};

/// Holds the mesh that a renderer on the same object draws.
class MeshHolder : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace vorrel
