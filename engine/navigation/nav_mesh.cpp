/*
 * Turns triangles into a searchable walking surface and answers queries on it. Build runs the
 * Recast stages in a fixed order, each feeding the next, then packs the polygons into Detour's
 * format and sets up one query object with its filter. Queries first snap their start to a polygon
 * through Detour::Nearest, then search, and convert points between the engine's vectors and
 * Detour's float triples on the way in and out. Polygon paths and corners land in buffers of the
 * Detour struct, so a later query overwrites them.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/navigation/nav_mesh_detour.h"

namespace vorrel {

namespace {

/// Every polygon of the mesh carries this flag, and the query filter asks for it.
constexpr unsigned short kWalkFlag = 1;
/// Nodes one search may open: more than the polygons of a large level, so that running out of
/// them never cuts a search short.
constexpr int kSearchNodes = 4096;

// Recast's values from its reference build, in cells: regions smaller than the first are dropped
// as specks, those smaller than the second merged into a neighbour; edges longer than 12 m are
// split so that polygons stay small enough for good paths.
constexpr int kMinRegionCells = 8 * 8;
// In square metres at the default 0.2 m cell: 64 cells are 2.56 and 400 cells are 16. A changed
// cell size changes both areas.
constexpr int kMergeRegionCells = 20 * 20;
constexpr float kMaxEdgeLength = 12.0f;
// In cells: how far a simplified outline may stray from the voxel border, 0.26 m at the default
// cell size.
constexpr float kMaxContourError = 1.3f;

// Recast objects must go back through Recast's own free functions. As a deleter this covers each
// early return in Build.
template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using RecastPtr = std::unique_ptr<T, RecastFree<T, Free>>;

// The returned nullptr converts to Build's empty unique_ptr, so a failing stage can log and return
// in one statement.
std::nullptr_t BuildFailed(const char* step) {
    LogError(std::string("Navigation mesh: building ") + step + " failed");
    return nullptr;
}

// Converts metres to whole cells, so both cell sizes must be above zero. The geometry needs at
// least one vertex, because the bounds start from the first.
rcConfig MakeConfig(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so rounding never promises more room or a
    // higher step than the agent has. The defaults give 20, 3 and 2 cells; a height of 1.85 would
    // give 19.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = kMaxContourError;
    cfg.minRegionArea = kMinRegionCells;
    cfg.mergeRegionArea = kMergeRegionCells;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // These two are world distances, not cell counts: 1.2 m between height samples and 0.1 m of
    // allowed height error at the defaults.
    cfg.detailSampleDist = 6 * s.cellSize;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(geometry.vertices.data(), geometry.VertexCount(), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

}  // namespace

NavMesh::NavMesh(const NavMeshBuildSettings& s, std::unique_ptr<Detour> d) : settings(s), detour(std::move(d)) {}
// Defined here because destroying the unique_ptr needs the complete Detour type, which the header
// only declares.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    const int vertexCount = geometry.VertexCount();
    const int triangleCount = geometry.TriangleCount();
    // Leaving here also covers empty geometry, whose bounds could not be computed below.
    if (std::find(geometry.walkable.begin(), geometry.walkable.end(), 1) == geometry.walkable.end()) return nullptr;
    const float* vertices = geometry.vertices.data();
    const int* triangles = geometry.triangles.data();
    const rcConfig cfg = MakeConfig(geometry, settings);
    // False switches off Recast's own logging and timers; failures are reported through
    // BuildFailed.
    rcContext context(false);

    // Walkable triangles that are not too steep carry agents; every other triangle only blocks.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    // Recast only marks the triangles that are gentle enough and leaves the others as they were,
    // hence the RC_NULL_AREA fill. Obstacles are cleared afterwards, since marking last would make
    // their flat tops walkable.
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, vertices, vertexCount, triangles, triangleCount,
                            areas.data());
    for (int i = 0; i < triangleCount; ++i)
        if (!geometry.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;

    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return BuildFailed("the height field");
    if (!rcRasterizeTriangles(&context, vertices, vertexCount, triangles, areas.data(), triangleCount, *solid,
                              cfg.walkableClimb))
        return BuildFailed("the voxels");
    // The order matters. The first filter makes low tops within the climb height walkable, such as
    // kerbs and stairs; the ledge filter must come after it, or its removals could be overridden.
    // The last one drops floor without headroom.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return BuildFailed("the compact height field");
    // The compact field now holds what the later stages read, so the voxels can go before more
    // memory is taken.
    solid.reset();
    // Shrinking the floor by the agent's radius lets the searches treat the agent as a point. With
    // the defaults, 2 cells (0.4 m) go along each border.
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *compact)) return BuildFailed("the agent's clearance");
    // The regions are grown from this distance field, so it has to be built first.
    if (!rcBuildDistanceField(&context, *compact)) return BuildFailed("the distance field");
    if (!rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return BuildFailed("the regions");

    RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return BuildFailed("the contours");
    RecastPtr<rcPolyMesh, rcFreePolyMesh> polygons(rcAllocPolyMesh());
    if (!polygons || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polygons))
        return BuildFailed("the polygons");
    // Takes extra heights from the compact field, so that heights follow uneven floor within a
    // polygon; the compact field must live until here.
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&context, *polygons, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return BuildFailed("the height detail");
    // An empty result is a property of the level, not a failed stage, and Detour cannot pack a
    // mesh without polygons.
    if (polygons->npolys == 0) {
        LogWarning("Navigation mesh: no floor is left wide and high enough for the agent");
        return nullptr;
    }
    for (int i = 0; i < polygons->npolys; ++i)
        polygons->flags[i] = polygons->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The parameters only point into the polygon and detail meshes, so both must stay alive until
    // dtCreateNavMeshData has copied them. Agent sizes are given in metres here, not in cells.
    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    // Fails when the level has more polygon vertices than one tile can number (65,535).
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return BuildFailed("Detour's mesh data");

    auto detour = std::make_unique<Detour>();
    detour->mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds. Before that it is still
    // ours, so the failure branch frees it.
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return BuildFailed("Detour's mesh");
    }
    detour->query.reset(dtAllocNavMeshQuery());
    // The query keeps a plain pointer to the mesh, which is why both are held by the same Detour
    // struct.
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh.get(), kSearchNodes)))
        return BuildFailed("Detour's query");
    detour->filter.setIncludeFlags(kWalkFlag);
    detour->filter.setExcludeFlags(0);
    detour->polygonCount = polygons->npolys;
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<NavMesh>(new NavMesh(settings, std::move(detour)));
}

int NavMesh::PolygonCount() const { return detour->polygonCount; }

bool NavMesh::SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh) {
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!detour->Nearest(position, {maxDistance, maxDistance, maxDistance}, ref, nearest)) return false;
    // The search box reaches beyond the sphere at its corners: with maxDistance 1, a point 0.9 off
    // in both x and z is 1.27 away and is refused. A refusal leaves onMesh untouched.
    if (Vector3::Distance(position, nearest) > maxDistance) return false;
    onMesh = nearest;
    return true;
}

NavPathStatus NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!detour->Nearest(from, kNavSearchExtents, startRef, start)) return NavPathStatus::Invalid;
    Vector3 end;
    int count = 0;
    const NavPathStatus status = detour->FindPath(startRef, start, to, end, count);
    if (status == NavPathStatus::Invalid) return status;
    float startPoint[3], endPoint[3];
    ToDetour(start, startPoint);
    ToDetour(end, endPoint);
    int cornerCount = 0;
    // Pulls the polygon path tight into corner points. At most kMaxCorners come back, so a path
    // with more turns is cut there while its status stays the same.
    detour->query->findStraightPath(startPoint, endPoint, detour->path, count, detour->cornerPoints,
                                    detour->cornerFlags, detour->cornerPolygons, &cornerCount, kMaxCorners);
    for (int i = 0; i < cornerCount; ++i) corners.push_back(FromDetour(detour->cornerPoints + 3 * i));
    return status;
}

bool NavMesh::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) {
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!detour->Nearest(from, kNavSearchExtents, startRef, start)) return false;
    float startPoint[3], endPoint[3], normal[3];
    ToDetour(start, startPoint);
    ToDetour(to, endPoint);
    float t = 0;
    int visited = 0;
    if (dtStatusFailed(detour->query->raycast(startRef, startPoint, endPoint, &detour->filter, &t, normal,
                                               detour->path, &visited, kMaxPathPolygons)))
        return false;
    // Detour reports a huge t when the line ends without meeting an edge; this must be ruled out
    // before t is used to interpolate.
    if (t > 1 || visited == 0) return false;
    Vector3 at = Vector3::LerpUnclamped(start, to, t);
    float point[3], height = 0;
    ToDetour(at, point);
    // The raycast works in the horizontal plane, so the interpolated height may be off the floor.
    // The last polygon visited supplies the real one; if that fails, the interpolated height
    // stays.
    if (dtStatusSucceed(detour->query->getPolyHeight(detour->path[visited - 1], point, &height))) at.y = height;
    hit.position = at;
    hit.normal = FromDetour(normal);
    hit.distance = Vector3{at.x - start.x, 0, at.z - start.z}.Length();
    return true;
}

bool NavMesh::Detour::Nearest(Vector3 point, Vector3 extents, dtPolyRef& ref, Vector3& onMesh) const {
    float center[3], halfExtents[3], nearest[3];
    ToDetour(point, center);
    ToDetour(extents, halfExtents);
    ref = 0;
    // Finding no polygon still counts as success in Detour, with a ref of 0, so both are checked.
    if (dtStatusFailed(query->findNearestPoly(center, halfExtents, &filter, &ref, nearest)) || ref == 0) return false;
    onMesh = FromDetour(nearest);
    return true;
}

NavPathStatus NavMesh::Detour::FindPath(dtPolyRef startRef, Vector3 start, Vector3 end, Vector3& reached,
                                        int& count) {
    count = 0;
    dtPolyRef endRef = 0;
    Vector3 endOnMesh;
    if (!Nearest(end, kNavSearchExtents, endRef, endOnMesh)) return NavPathStatus::Invalid;
    float startPoint[3], endPoint[3];
    ToDetour(start, startPoint);
    ToDetour(endOnMesh, endPoint);
    if (dtStatusFailed(query->findPath(startRef, endRef, startPoint, endPoint, &filter, path, &count,
                                       kMaxPathPolygons)) ||
        count == 0)
        return NavPathStatus::Invalid;
    // Detour also succeeds when it cannot reach the end, giving the path to the polygon that gets
    // nearest. Comparing the last polygon tells the cases apart; a path cut at kMaxPathPolygons
    // counts as partial too.
    if (path[count - 1] == endRef) {
        reached = endOnMesh;
        return NavPathStatus::Complete;
    }
    float closest[3];
    // Moves the destination to the nearest point of the last polygon, so the path ends on floor it
    // really reaches.
    query->closestPointOnPoly(path[count - 1], endPoint, closest, nullptr);
    reached = FromDetour(closest);
    return NavPathStatus::Partial;
}

}  // namespace vorrel
