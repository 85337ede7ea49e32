// The player's movement controls as the walker's input source: two named on-screen joystick
// axes and the shared jump flag of the mode windows' jump button. Switched off (disabled, or
// InControl false) it reports no movement and no jump, whatever the stick shows.
#pragma once

#include <string>

#include "engine/core/context_static.h"
#include "engine/input/input.h"
#include "engine/movement/movement_hooks.h"

namespace Kavo::Game {

class JoystickInput : public vorrel::CharacterInput {
public:
    std::string HorizontalName = "Horizontal";
    std::string VerticalName = "Vertical";
    /// Kept for a keyboard jump; nothing reads it.
    vorrel::Key jumpKey = vorrel::Key::Space;
    /// Held by the jump button of the mode windows.
    static vorrel::ContextStatic<bool> isJump;
    bool InControl = true;

    float GetHorizontalMovementInput() override;
    float GetVerticalMovementInput() override;
    bool IsJumpKeyPressed() override;

private:
    bool Reporting() const { return InControl && Enabled(); }
};

}  // namespace Kavo::Game
