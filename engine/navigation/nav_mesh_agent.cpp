/*
 * Keeps a Detour path corridor in step with the object's transform and moves the object along it.
 * An update first confirms the agent's place on the mesh, then plans a waiting destination, then
 * walks; planning and walking rely on the mesh pointer and corridor the first step set. The
 * transform's change stamp and position, recorded after the agent's own moves, reveal when
 * something else moved the object.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <DetourPathCorridor.h>

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_detour.h"
#include "engine/navigation/navigation.h"

namespace vorrel {

namespace {
constexpr float kArrivalTolerance = 1e-3f;
}  // namespace

// Uses the same limit as the polygon buffer FindPath fills, since Plan copies that path into the
// corridor.
NavMeshAgent::NavMeshAgent() : corridor(std::make_unique<dtPathCorridor>()) { corridor->init(kMaxPathPolygons); }
NavMeshAgent::~NavMeshAgent() = default;

Navigation& NavMeshAgent::ClientNavigation() {
    if (!navigation) navigation = &Context().Service<Navigation>();
    return *navigation;
}

// Only records the target, so several calls before an update cost one search and the last one
// wins.
void NavMeshAgent::SetDestination(Vector3 target) {
    destination = target;
    pending = true;
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMesh* current = ClientNavigation().ActiveMesh();
    if (!current || !PlaceAt(*current, position)) return false;
    transform().SetPosition(FromDetour(corridor->getPos()));
    // PlaceAt recorded the transform before it was moved; without recording again, the next update
    // would take the warp for an outside move.
    RememberPlace();
    pending = false;
    status = NavPathStatus::Invalid;
    remaining = 0;
    return true;
}

void NavMeshAgent::OnUpdate() {
    if (!FindPlace()) return;
    if (pending) Plan();
    if (status == NavPathStatus::Invalid || isStopped) return;
    Walk(Context().clock.deltaTime);
}

bool NavMeshAgent::FindPlace() {
    NavMesh* current = ClientNavigation().ActiveMesh();
    // A new mesh could sit at the old one's address, so the pointer alone does not prove it is the
    // same; the count of scene loads is compared too.
    if (placed && current == mesh && placedAtLoad == Context().scenes.History().size()) {
        if (placedStamp == transform().ChangeStamp()) return true;
        if (transform().Position() == placedPosition) {
            // Only turned: the place and the path still hold.
            placedStamp = transform().ChangeStamp();
            return true;
        }
    }
    // The first update, a new scene, or something else moved the object: start from where it is.
    placed = current && PlaceAt(*current, transform().Position());
    // PlaceAt dropped the path, so an agent that had one plans again to the same destination. The
    // status is kept while off the mesh, so this also works on its return.
    if (placed && status != NavPathStatus::Invalid) pending = true;
    return placed;
}

bool NavMeshAgent::PlaceAt(NavMesh& onMesh, Vector3 position) {
    dtPolyRef ref = 0;
    Vector3 point;
    if (!onMesh.detour->Nearest(position, kNavSearchExtents, ref, point)) return false;
    float p[3];
    ToDetour(point, p);
    corridor->reset(ref, p);
    mesh = &onMesh;
    placed = true;
    placedAtLoad = Context().scenes.History().size();
    RememberPlace();
    return true;
}

void NavMeshAgent::Plan() {
    pending = false;
    NavMesh::Detour& d = *mesh->detour;
    Vector3 reached;
    int count = 0;
    status = d.FindPath(corridor->getFirstPoly(), FromDetour(corridor->getPos()), destination, reached, count);
    if (status == NavPathStatus::Invalid) {
        // Shrinks the corridor to the polygon underfoot, so nothing of the previous path is left.
        corridor->reset(corridor->getFirstPoly(), corridor->getPos());
        remaining = 0;
        return;
    }
    float target[3];
    ToDetour(reached, target);
    corridor->setCorridor(target, d.path, count);
    remaining = MeasureRemaining();
}

// Adds up the straight pieces from the agent through the corners: 3 m to a corner and 4 m beyond
// it give 7. At most kMaxCorners corners are counted.
float NavMeshAgent::MeasureRemaining() {
    NavMesh::Detour& d = *mesh->detour;
    const int count =
        corridor->findCorners(d.cornerPoints, d.cornerFlags, d.cornerPolygons, kMaxCorners, d.query.get(), &d.filter);
    Vector3 at = FromDetour(corridor->getPos());
    float length = 0;
    for (int i = 0; i < count; ++i) {
        const Vector3 corner = FromDetour(d.cornerPoints + 3 * i);
        length += Vector3::Distance(at, corner);
        at = corner;
    }
    return length;
}

void NavMeshAgent::Walk(float dt) {
    // The step ends at the stopping distance: with 3.05 m left and a stoppingDistance of 3, it is
    // 0.05 m however fast the agent is.
    float left = std::min(speed * dt, remaining - stoppingDistance);
    if (left <= 0) return;
    NavMesh::Detour& d = *mesh->detour;
    const int count =
        corridor->findCorners(d.cornerPoints, d.cornerFlags, d.cornerPolygons, kMaxCorners, d.query.get(), &d.filter);
    const Vector3 start = FromDetour(corridor->getPos());
    Vector3 at = start;
    // Corner by corner, so that a long step never cuts across a wall's end.
    for (int i = 0; i < count && left > 0; ++i) {
        const Vector3 corner = FromDetour(d.cornerPoints + 3 * i);
        const float toCorner = Vector3::Distance(at, corner);
        float next[3];
        // With 0.5 m left and the corner 2 m away, this goes a quarter of the way. The division
        // only happens when toCorner exceeds left, so it is never by zero.
        ToDetour(toCorner > left ? at + (corner - at) * (left / toCorner) : corner, next);
        if (!corridor->movePosition(next, d.query.get(), &d.filter)) break;
        left -= std::min(toCorner, left);
        // Read back because the corridor holds the move to the mesh and may end elsewhere than
        // asked.
        at = FromDetour(corridor->getPos());
    }
    remaining = MeasureRemaining();
    // Measuring again rounds a little: a hair above the stopping distance is there, so that
    // RemainingDistance() <= stoppingDistance holds once the walk has ended.
    if (remaining > stoppingDistance && remaining - stoppingDistance < kArrivalTolerance) remaining = stoppingDistance;

    Quaternion rotation = transform().Rotation();
    // A step under about 0.1 mm gives no usable direction, so the object keeps its facing.
    const Vector3 heading{at.x - start.x, 0, at.z - start.z};
    if (heading.SqrLength() > 1e-8f)
        rotation = Quaternion::RotateTowards(rotation, Quaternion::LookRotation(heading), angularSpeed * dt);
    transform().SetPositionAndRotation(at, rotation);
    RememberPlace();
}

void NavMeshAgent::RememberPlace() {
    placedStamp = transform().ChangeStamp();
    placedPosition = transform().Position();
}

}  // namespace vorrel
