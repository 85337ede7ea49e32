// What a character is doing, as the animator shows it and as the owner streams it to the others.
#pragma once

#include <cstdint>
#include <string>

namespace Kavo::Game {

enum class CharacterState : int32_t {
    None = 0,
    Idle = 1,
    Move = 2,
    Jump = 3,
    Dead = 4,
    PullRope = 5,
};

/// "Idle", "Move", ...; the number for a value outside the enumeration.
std::string CharacterStateName(CharacterState state);
/// True for the six values above.
bool IsKnownCharacterState(int32_t value);

}  // namespace Kavo::Game
