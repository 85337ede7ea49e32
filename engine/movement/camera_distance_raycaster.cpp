#include "engine/movement/camera_distance_raycaster.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/time/clock.h"

namespace vorrel {

void CameraDistanceRaycaster::OnCreate() {
    if (cameraTargetTransform && cameraTransform) return;
    // The usual rig: the camera target and the camera are children of the rig.
    if (!cameraTargetTransform) cameraTargetTransform = transform().Find("CameraTarget");
    if (!cameraTransform) cameraTransform = transform().Find("Camera");
}

void CameraDistanceRaycaster::OnLateUpdate() {
    Transform* camera = cameraTransform;
    Transform* target = cameraTargetTransform;
    if (!camera || !target) return;
    Vector3 origin = transform().Position();
    Vector3 offset = target->Position() - origin;
    float wanted = offset.Length();
    Vector3 direction = offset.Normalized();
    if (direction == Vector3::Zero()) {
        camera->SetPosition(origin);
        currentDistance = 0;
        return;
    }
    RaycastHit hit;
    if (Context().Service<PhysicsWorld>().Raycast(origin, direction, hit, wanted + minimumDistanceFromObstacles,
                                                  layerMask))
        wanted = std::clamp(hit.distance - minimumDistanceFromObstacles, 0.0f, wanted);
    // Moving in towards a wall is immediate, so the camera never shows the inside of it.
    if (currentDistance < 0 || smoothingFactor <= 0 || wanted < currentDistance)
        currentDistance = wanted;
    else
        currentDistance += (wanted - currentDistance) * Clamp01(smoothingFactor * DeltaTime());
    camera->SetPosition(origin + direction * currentDistance);
}

}  // namespace vorrel
