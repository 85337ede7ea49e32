// The camera stick as the camera controller's input source: turning rates from two named
// joystick axes, zero while the game is paused (time scale 0).
#pragma once

#include <string>

#include "engine/movement/movement_hooks.h"

namespace Kavo::Game {

class CameraStickInput : public vorrel::CameraInput {
public:
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";
    bool invertHorizontalInput = false;
    bool invertVerticalInput = false;
    float mouseInputMultiplier = 0.01f;

    float GetHorizontalCameraInput() override;
    float GetVerticalCameraInput() override;

private:
    /// The axis value as a rate per frame time, scaled and inverted as set.
    float Rate(float axisValue, bool invert) const;
};

}  // namespace Kavo::Game
