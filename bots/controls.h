// A bot's hands on one client's controls: the movement joystick, the camera stick and taps on
// on-screen buttons. Nothing else reaches the game, so a bot can do only what a person can.
#pragma once

#include <string>

#include "engine/core/context.h"

#include <string_view>

namespace vorrel {
class Button;
class InputField;
class Toggle;
}

namespace vorrel::bots {

/// The input axes a scene's joystick and camera stick read.
struct StickAxes {
    std::string horizontal = "Horizontal";
    std::string vertical = "Vertical";
    std::string cameraHorizontal = "Mouse X";
    std::string cameraVertical = "Mouse Y";
};

class Controls {
public:
    explicit Controls(ClientContext& client, StickAxes axes = {});

    /// Pushes the movement joystick: each axis in [-1, 1] (clamped), vertical forward.
    void Stick(float horizontal, float vertical);
    /// Lets the movement joystick spring back to the middle.
    void ReleaseStick() { Stick(0, 0); }
    float StickHorizontal() const { return stickHorizontal; }
    float StickVertical() const { return stickVertical; }
    bool StickHeld() const { return stickHorizontal != 0 || stickVertical != 0; }

    /// Drags the camera stick; each axis in [-1, 1] (clamped).
    void CameraStick(float horizontal, float vertical);

    /// Taps an on-screen button or toggle; false when there is none or it cannot be pressed now.
    bool Tap(Button* button);
    bool Tap(Toggle* toggle);
    /// Replaces the text of a field by typing `text`, then ends editing.
    bool Enter(InputField* field, std::string_view text);

    /// Takes both hands off the screen.
    void LetGo();

    const StickAxes& Axes() const { return axes; }
    void SetAxes(StickAxes value) { axes = std::move(value); }

private:
    ClientContext& client;
    StickAxes axes;
    float stickHorizontal = 0;
    float stickVertical = 0;
};

}  // namespace vorrel::bots
