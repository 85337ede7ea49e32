// What a scene's navigation mesh is built from: its scenery, read from the colliders.
//
// Every solid collider that stands still is scenery: enabled on an active object, not a trigger,
// moved by no rigid body, and not part of an object that walks by a NavMeshAgent. Scenery is an
// obstacle (walls, props, crates: agents go round it and never stand on it) unless its object
// carries a NavMeshWalkable, which makes its colliders floor:
//
//     GameObject* floor = CreateObject("Floor");
//     floor->AddWith<BoxCollider>([](BoxCollider& b) { b.SetSize({60, 1, 60}); });
//     floor->Add<NavMeshWalkable>();
//
// Boxes and meshes keep their shape; spheres and capsules count as the box around them. Only
// the faces of walkable colliders that are no steeper than the mesh's maximum slope carry agents.
#pragma once

#include "engine/core/component.h"
#include "engine/navigation/nav_mesh.h"

namespace vorrel {

class ObjectWorld;

/// Marks the colliders of its own object (not its children's) as floor.
class NavMeshWalkable final : public Component {};

/// The scenery of a client's objects as it is now, in world space.
NavMeshGeometry CollectNavMeshGeometry(const ObjectWorld& world);

}  // namespace vorrel
