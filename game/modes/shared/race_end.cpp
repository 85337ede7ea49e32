/*
 * A single character that is neither dead nor passed makes the result false and keeps the race
 * open.
 */
#include "game/modes/shared/race_end.h"

#include <algorithm>

#include "game/character/character.h"

namespace Kavo::Game {

bool NobodyStillRacing() {
    const auto& characters = *Character::Characters;
    return std::all_of(characters.begin(), characters.end(), [](const Character* c) {
        return c->characterState() == CharacterState::Dead || c->isPass;
    });
}

}  // namespace Kavo::Game
