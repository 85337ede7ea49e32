// The walker's input for a player the round sends on its way without asking: straight ahead
// (along the camera rig's yaw, which the arena entry turned to face the other side), no jump.
#pragma once

#include "engine/movement/movement_hooks.h"

namespace Kavo::Game {

class ForwardWalkInput : public vorrel::CharacterInput {
public:
    float GetHorizontalMovementInput() override { return 0; }
    float GetVerticalMovementInput() override { return 1; }
    bool IsJumpKeyPressed() override { return false; }
};

}  // namespace Kavo::Game
