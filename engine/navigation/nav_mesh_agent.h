// An agent walks its object over the navigation mesh of its client's active scene (navigation.h)
// toward a destination, along the shortest path round the scenery.
//
//     NavMeshAgent* agent = killer->Add<NavMeshAgent>();
//     agent->speed = 4.0f;
//     agent->stoppingDistance = 3.0f;
//     agent->SetDestination(point);                 // planned in the agent's next update
//     ...
//     if (!agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance) Arrived();
//
// Every frame, in its update, the agent
//   1. finds its place on the mesh: at its first update, and whenever something else moved its
//      object (a teleport, another client's position stream), it takes the mesh point nearest
//      its transform; an agent not near the mesh (or in a scene without one) stands still, and
//      a destination given to it stays pending;
//   2. plans the path to a destination set since its last update: a Detour search to the mesh
//      point nearest the destination, or to the reachable point nearest it when it cannot be
//      reached; a destination too far off the mesh leaves it without a path;
//   3. unless stopped, walks its path at `speed` and turns toward where it walks, until the path
//      left is `stoppingDistance` long.
// A destination set by a component updated before the agent is planned in the same frame; one
// set later in the frame, in the next. PathPending() is true until then.
//
// The agent moves its transform directly: the object's origin is its feet, on the mesh. The mesh
// already keeps it off walls, so there is nothing for a physics body to do; give the object no
// dynamic rigid body (it would fight the path). Colliders on it and its children, triggers
// among them, follow the transform at the next physics step, and are not scenery for the mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/navigation/nav_mesh.h"

class dtPathCorridor;

namespace vorrel {

class Navigation;

class NavMeshAgent final : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Metres per second along the path.
    float speed = 3.5f;
    /// The walk ends when this much of the path is left.
    float stoppingDistance = 0;
    /// Degrees per second the object turns, about the vertical, toward where it walks.
    float angularSpeed = 360.0f;
    /// A stopped agent keeps its path and destination, and plans new ones, but does not move;
    /// clearing the flag resumes the walk. Setting a destination does not clear it.
    bool isStopped = false;

    /// Asks for a path to `target`, replacing the current one when it has been planned.
    void SetDestination(Vector3 target);
    /// The last point given to SetDestination.
    Vector3 Destination() const { return destination; }
    /// A destination waits to be planned.
    bool PathPending() const { return pending; }
    /// The planned path: complete, partial (ending where the agent gets nearest the
    /// destination), or invalid when there is none.
    NavPathStatus PathStatus() const { return status; }
    /// Metres left along the path; 0 without a path. While a path is pending, the old value.
    float RemainingDistance() const { return remaining; }
    /// Moves the object at once to the mesh point nearest `position` and drops the path. False,
    /// changing nothing, when no mesh point is near.
    bool Warp(Vector3 position);

    void OnUpdate() override;

private:
    Navigation& ClientNavigation();
    /// Keeps the agent's place on the active mesh; false while it has none.
    bool FindPlace();
    /// Puts the agent at the point of `onMesh` nearest `position`, with no path left.
    bool PlaceAt(NavMesh& onMesh, Vector3 position);
    void RememberPlace();
    void Plan();
    void Walk(float dt);
    float MeasureRemaining();

    Navigation* navigation = nullptr;
    std::unique_ptr<dtPathCorridor> corridor;
    NavMesh* mesh = nullptr;
    /// The scene load, the transform's stamp and its position when the agent last took its
    /// place or moved.
    size_t placedAtLoad = 0;
    uint64_t placedStamp = 0;
    Vector3 placedPosition;
    bool placed = false;

    Vector3 destination;
    bool pending = false;
    NavPathStatus status = NavPathStatus::Invalid;
    float remaining = 0;
};

}  // namespace vorrel
