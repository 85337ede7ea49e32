/*
 * Turns an object about world up towards a direction that each subclass supplies, either the
 * walker's velocity or the camera's flat facing. A zero direction means there is nothing to face,
 * and the object keeps its heading.
 */
#include "engine/movement/turn_toward.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/movement/camera_controller.h"
#include "engine/movement/walker_controller.h"
#include "engine/time/clock.h"

namespace vorrel {

void TurnToward::OnLateUpdate() {
    Vector3 target = TargetDirection();
    if (target.SqrLength() < 1e-6f) return;
    Vector3 forward = transform().Forward();
    forward = Vector3{forward.x, 0, forward.z}.Normalized();
    // Facing straight up or down has no flat heading, so world forward stands in.
    if (forward == Vector3::Zero()) forward = Vector3::Forward();
    float angle = Vector3::Angle(forward, target);
    if (angle < 1e-3f) return;
    // Signed by which side the target lies on, turning about world up.
    float side = Vector3::Cross(forward, target).y >= 0 ? 1.0f : -1.0f;
    // Slows the turn near the target: with a fall-off of 90, an angle of 45 turns at half speed.
    float factor = fallOffAngle > 0 ? Clamp01(angle / fallOffAngle) : 1.0f;
    // Capped at the remaining angle so the turn cannot swing past the target.
    float step = std::fmin(angle, turnSpeed * factor * DeltaTime());
    transform().Rotate(Vector3::Up(), side * step, Space::World);
}

void TurnTowardVelocity::OnCreate() {
    if (!controller) controller = gameObject().GetInParent<WalkerController>();
}

Vector3 TurnTowardVelocity::TargetDirection() const {
    WalkerController* walker = controller.Get();
    if (!walker) return {};
    Vector3 v = walker->MovementVelocity();
    // Speeds up to 0.01 count as standing, so the heading does not follow tiny movements.
    return v.SqrLength() > 1e-4f ? v.Normalized() : Vector3{};
}

void TurnTowardCamera::OnCreate() {
    if (cameraController) return;
    Transform* parent = transform().Parent();
    if (parent) cameraController = parent->Owner().GetInChildren<CameraController>(true);
}

Vector3 TurnTowardCamera::TargetDirection() const {
    CameraController* camera = cameraController.Get();
    return camera ? camera->HorizontalFacingDirection() : Vector3{};
}

}  // namespace vorrel
