// Questions the tag and shoot modes ask of this client's characters: which one an actor number
// names, how many are still alive, whether anybody is left in play, and whether a character shows
// one of its mode markers.
#pragma once

#include "engine/math/vector.h"
#include "game/character/character_fwd.h"

namespace Kavo::Game {

/// The character whose owner is `actor`, or null.
Character* FindCharacter(int actor);
/// Whether the character is dead, or its owner's client has set it to die.
bool IsOut(const Character& character);
/// Characters that are not dead.
int LivingCharacters();
/// Every character is dead or has passed (an empty room too).
bool NobodyLeftInPlay();
/// Whether mode marker `id` of the character shows.
bool ShowsMarker(const Character& character, int id);
/// Shows or hides marker `id` of the character on every client ("RPC_EffectSwitch"); the
/// sender's own copy changes at once, so its next decision sees the change.
void SendMarkerSwitch(Character& character, int id, bool shown);
/// Puts the character at a random point of the strip round `centre`, `halfWidth` either way
/// along x and `halfDepth` along z (drawn from this client's generator).
void PlaceInStrip(Character& character, vorrel::Vector3 centre, float halfWidth, float halfDepth);
/// Whether `target` stands within `reach` of `attacker` on the ground, as this client sees them.
bool WithinReach(const Character& attacker, const Character& target, float reach);

}  // namespace Kavo::Game
