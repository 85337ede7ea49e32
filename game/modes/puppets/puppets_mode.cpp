/*
 * Leaves ground effect 0 at a death, except when the character had died before.
 */
#include "game/modes/puppets/puppets_mode.h"

#include "game/character/character.h"

namespace Kavo::Game {

void PuppetsCharacterLink::OnDeadEffect(Character& character, bool diedBefore) {
    if (!diedBefore) character.ShowExtraEffectOnGround(0);
}

}  // namespace Kavo::Game
