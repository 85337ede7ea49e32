/*
 * Each query checks Reporting() first and leaves isJump untouched, so a flag still set counts as a
 * jump again once control returns.
 */
#include "game/character/joystick_input.h"

namespace Kavo::Game {

vorrel::ContextStatic<bool> JoystickInput::isJump;

float JoystickInput::GetHorizontalMovementInput() {
    return Reporting() ? vorrel::Input::Current().GetAxis(HorizontalName) : 0.0f;
}

float JoystickInput::GetVerticalMovementInput() {
    return Reporting() ? vorrel::Input::Current().GetAxis(VerticalName) : 0.0f;
}

bool JoystickInput::IsJumpKeyPressed() { return Reporting() && *isJump; }

}  // namespace Kavo::Game
