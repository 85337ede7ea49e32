/*
 * Turns two stick axes into turning rates: both getters pass through Rate, the vertical one
 * negating its axis before the invert flag applies.
 */
#include "game/character/camera_stick_input.h"

#include "engine/input/input.h"
#include "engine/time/clock.h"

namespace Kavo::Game {

float CameraStickInput::GetHorizontalCameraInput() {
    return Rate(vorrel::Input::Current().GetAxis(HorizontalAxis), invertHorizontalInput);
}

float CameraStickInput::GetVerticalCameraInput() {
    return Rate(-vorrel::Input::Current().GetAxis(VerticalAxis), invertVerticalInput);
}

float CameraStickInput::Rate(float axisValue, bool invert) const {
    const float timeScale = vorrel::TimeScale();
    const float frameTime = vorrel::DeltaTime();
    // The test also prevents division by zero. Axis 0.5, frame 0.02 and scale 1 give 25, then 0.25
    // at the default multiplier.
    float rate = timeScale > 0 && frameTime > 0 ? axisValue / frameTime * timeScale : 0.0f;
    rate *= mouseInputMultiplier;
    return invert ? -rate : rate;
}

}  // namespace Kavo::Game
