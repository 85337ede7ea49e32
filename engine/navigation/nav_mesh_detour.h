// Inside of a NavMesh, shared by the mesh's queries and the agents that walk it: the Detour mesh,
// its query object and the scratch buffers every search writes into, so that no search allocates.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/math/vector.h"
#include "engine/navigation/nav_mesh.h"

namespace vorrel {

/// Longest path searched, in polygons. A level of rooms 60 m across needs well under a hundred;
/// a longer search ends with a partial path toward the destination.
constexpr int kMaxPathPolygons = 256;
/// A straight path has at most one corner per polygon crossed, plus its start and end.
constexpr int kMaxCorners = kMaxPathPolygons + 2;

inline void ToDetour(Vector3 p, float out[3]) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
inline Vector3 FromDetour(const float* p) { return {p[0], p[1], p[2]}; }

struct NavMesh::Detour {
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    int polygonCount = 0;

    dtPolyRef path[kMaxPathPolygons];
    float cornerPoints[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolygons[kMaxCorners];

    /// The polygon within `extents` of `point` nearest to it, and the point of it nearest.
    bool Nearest(Vector3 point, Vector3 extents, dtPolyRef& ref, Vector3& onMesh) const;
    /// Searches the polygons from `startRef` (holding `start`) toward the polygon nearest `end`,
    /// into `path`; `reached` is where the walk ends (`end` on the mesh, or the nearest point
    /// that can be reached).
    NavPathStatus FindPath(dtPolyRef startRef, Vector3 start, Vector3 end, Vector3& reached, int& count);
};

}  // namespace vorrel
