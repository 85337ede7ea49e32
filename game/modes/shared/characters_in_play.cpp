#include "game/modes/shared/characters_in_play.h"

#include <algorithm>

#include "game/character/character.h"

namespace Kavo::Game {

bool NoCharacterInPlay() {
    const auto& characters = *Character::Characters;
    return std::none_of(characters.begin(), characters.end(), [](const Character* character) {
        return character->characterState() != CharacterState::Dead && !character->isPass;
    });
}

}  // namespace Kavo::Game
