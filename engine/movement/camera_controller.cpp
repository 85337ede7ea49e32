/*
 * Keeps two pairs of angles: the wanted ones, which input changes, and the shown ones, which are
 * written to the transform. Each update reads the input, moves the wanted angles and lets Apply()
 * bring the shown ones along, at once or eased.
 */
#include "engine/movement/camera_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/movement/movement_hooks.h"
#include "engine/time/clock.h"

namespace vorrel {

namespace {
/// An angle in degrees brought into [-180, 180).
float Signed(float degrees) {
    // Shifting by 180 before the wrap centres the range: 350 becomes 530, then 170, then -10.
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
}  // namespace

void CameraController::OnCreate() {
    if (!cameraInput) cameraInput = gameObject().GetInParent<CameraInput>();
    Vector3 e = transform().LocalEulerAngles();
    currentXAngle = shownXAngle = Signed(e.x);
    currentYAngle = shownYAngle = e.y;
}

void CameraController::OnUpdate() {
    float h = 0, v = 0;
    if (CameraInput* in = cameraInput.Get(); in && in->IsActiveAndEnabled()) {
        h = in->GetHorizontalCameraInput();
        v = in->GetVerticalCameraInput();
        // A NaN added to the yaw would stay in it through every later frame.
        if (!std::isfinite(h)) h = 0;
        if (!std::isfinite(v)) v = 0;
    }
    RotateCamera(h, v);
}

void CameraController::RotateCamera(float horizontalInput, float verticalInput) {
    float dt = DeltaTime();
    // Positive pitch looks down, so the upper limit is the negative bound.
    currentXAngle = Clamp(currentXAngle + verticalInput * cameraSpeed * dt, -upperVerticalLimit, lowerVerticalLimit);
    // Yaw is left unwrapped, so easing from 359 to 361 turns 2 degrees and not back around.
    currentYAngle += horizontalInput * cameraSpeed * dt;
    Apply(dt);
}

void CameraController::SetRotationAngles(float xAngle, float yAngle) {
    // Setting both pairs leaves nothing to ease.
    currentXAngle = shownXAngle = Clamp(Signed(xAngle), -upperVerticalLimit, lowerVerticalLimit);
    currentYAngle = shownYAngle = yAngle;
    transform().SetLocalRotation(Quaternion::Euler(shownXAngle, shownYAngle, 0));
}

void CameraController::Apply(float dt) {
    if (smoothCameraRotation) {
        // A long frame could otherwise overshoot: 25 * 0.1 is 2.5, limited to 1.
        float t = Clamp01(cameraSmoothingFactor * dt);
        shownXAngle += (currentXAngle - shownXAngle) * t;
        shownYAngle += (currentYAngle - shownYAngle) * t;
    } else {
        shownXAngle = currentXAngle;
        shownYAngle = currentYAngle;
    }
    transform().SetLocalRotation(Quaternion::Euler(shownXAngle, shownYAngle, 0));
}

Vector3 CameraController::FacingDirection() const { return transform().Forward(); }

Vector3 CameraController::HorizontalFacingDirection() const {
    Vector3 f = transform().Forward();
    // Looking straight up or down gives zero, which callers must handle.
    return Vector3{f.x, 0, f.z}.Normalized();
}

}  // namespace vorrel
