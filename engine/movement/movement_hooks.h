// What the movement package asks of the game and what it tells it. The character, its joystick,
// the camera stick and the bots implement these.
//
// - CharacterInput: the walker asks it every physics step for movement and jump.
// - CameraInput: the camera controller asks it every frame for turning and tilting.
// - MovementListener: the walker reports to it what it computed (the character turns these into
//   its Move and Jump states).
#pragma once

#include "engine/core/component.h"

namespace vorrel {

/// Movement input of a character, put on the character's object next to its walker. While the
/// component is disabled the walker reads no input from it.
class CharacterInput : public Component {
public:
    /// Sideways movement, -1 (left) to 1 (right).
    virtual float GetHorizontalMovementInput() = 0;
    /// Forward movement, -1 (back) to 1 (forward).
    virtual float GetVerticalMovementInput() = 0;
    /// Held while jump is wanted; one press gives one jump.
    virtual bool IsJumpKeyPressed() = 0;
};

/// Camera input of a third-person camera, put on the camera rig or above it. Values are turning
/// rates the controller scales by its speed and the frame time.
class CameraInput : public Component {
public:
    virtual float GetHorizontalCameraInput() = 0;
    virtual float GetVerticalCameraInput() = 0;
};

/// Told by the walker what it does. A component of the walker's object that derives from this is
/// found when the walker is created.
class MovementListener {
public:
    /// After every velocity computation: whether the character is asked to move (the input
    /// direction has a length above zero).
    virtual void OnMoveComputed(bool moving) { (void)moving; }
    /// When the character leaves the ground in a jump.
    virtual void OnJumpStart() {}
    /// When the character touches ground again after being in the air (a jump or a fall).
    virtual void OnLand() {}

protected:
    ~MovementListener() = default;
};

}  // namespace vorrel
