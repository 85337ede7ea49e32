// The third-person camera rig: turns its object (the rig under the character) by the camera
// input, yaw without limit and pitch within limits. The camera itself hangs below the rig and
// is placed by a CameraDistanceRaycaster; the walker moves relative to the rig's yaw.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/movement/movement_hooks.h"

namespace vorrel {

class CameraController : public Component {
public:
    /// Degrees per second at an input of 1.
    float cameraSpeed = 250.0f;
    /// How far the camera may look up and down, in degrees.
    float upperVerticalLimit = 60.0f;
    float lowerVerticalLimit = 60.0f;
    /// Eases the rig towards the wanted angles instead of turning at once.
    bool smoothCameraRotation = false;
    float cameraSmoothingFactor = 25.0f;
    /// Found on the rig or above it when the controller is created; may be set instead.
    Weak<CameraInput> cameraInput;

    /// Turns by the given input at once, as a frame of input would.
    void RotateCamera(float horizontalInput, float verticalInput);
    /// Sets pitch (x) and yaw (y) in degrees and turns the rig there at once.
    void SetRotationAngles(float xAngle, float yAngle);
    float CurrentXAngle() const { return currentXAngle; }
    float CurrentYAngle() const { return currentYAngle; }
    Vector3 FacingDirection() const;
    /// The facing direction laid flat.
    Vector3 HorizontalFacingDirection() const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Apply(float dt);

    float currentXAngle = 0;
    float currentYAngle = 0;
    float shownXAngle = 0;
    float shownYAngle = 0;
};

}  // namespace vorrel
