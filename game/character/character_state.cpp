/*
 * Turns states into text and range-checks raw numbers.
 */
#include "game/character/character_state.h"

namespace Kavo::Game {

std::string CharacterStateName(CharacterState state) {
    switch (state) {
        case CharacterState::None: return "None";
        case CharacterState::Idle: return "Idle";
        case CharacterState::Move: return "Move";
        case CharacterState::Jump: return "Jump";
        case CharacterState::Dead: return "Dead";
        case CharacterState::PullRope: return "PullRope";
    }
    // A value cast from outside the enumeration, such as 9, matches no case and gives "9".
    return std::to_string(static_cast<int32_t>(state));
}

bool IsKnownCharacterState(int32_t value) {
    // Relies on None being lowest, PullRope highest and no gaps between.
    return value >= static_cast<int32_t>(CharacterState::None) && value <= static_cast<int32_t>(CharacterState::PullRope);
}

}  // namespace Kavo::Game
