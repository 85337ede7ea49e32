// Turning a character's model (its ModelRoot) about the vertical axis: toward where the walker
// moves, or toward where the camera looks (first-person play). Both turn at most turnSpeed, more
// slowly over the last fallOffAngle degrees.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/movement/camera_controller.h"
#include "engine/movement/walker_controller.h"

namespace vorrel {

class TurnToward : public Component {
public:
    /// Degrees per second.
    float turnSpeed = 720.0f;
    /// Within this many degrees of the target the turn slows down.
    float fallOffAngle = 90.0f;

    void OnLateUpdate() override;

protected:
    /// The flat direction to face, or zero to stay as it is.
    virtual Vector3 TargetDirection() const = 0;
};

class TurnTowardVelocity final : public TurnToward {
public:
    /// Found in the model's parents when created; may be set instead.
    Weak<WalkerController> controller;
    void OnCreate() override;

private:
    Vector3 TargetDirection() const override;
};

class TurnTowardCamera final : public TurnToward {
public:
    /// Found among the children of the model's parent (the camera rig is a sibling of the model)
    /// when created; may be set instead.
    Weak<CameraController> cameraController;
    void OnCreate() override;

private:
    Vector3 TargetDirection() const override;
};

}  // namespace vorrel
