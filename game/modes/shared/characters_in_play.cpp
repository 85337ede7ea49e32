/*
 * Answers the modes' questions about the characters in the shared list, and moves or marks single
 * ones. The tests for being out differ: LivingCharacters looks only at the Dead state, IsOut also
 * at the input's dead flag, and NobodyLeftInPlay also at isPass. A marker is read from the
 * character's own effect objects but switched by a call to all clients.
 */
#include "game/modes/shared/characters_in_play.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "game/character/character.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

Character* FindCharacter(int actor) {
    for (Character* character : *Character::Characters)
        if (character->ID() == actor) return character;
    // No match gives null, so callers must check the result.
    return nullptr;
}

bool IsOut(const Character& character) {
    return character.characterState() == CharacterState::Dead ||
           (character.inputProcessor && character.inputProcessor->IsDead());
}

int LivingCharacters() {
    const auto& characters = *Character::Characters;
    return static_cast<int>(std::count_if(characters.begin(), characters.end(),
                                          [](const Character* c) { return c->characterState() != CharacterState::Dead; }));
}

bool NobodyLeftInPlay() {
    const auto& characters = *Character::Characters;
    // An empty list gives true.
    return std::all_of(characters.begin(), characters.end(), [](const Character* c) {
        return c->characterState() == CharacterState::Dead || c->isPass;
    });
}

bool ShowsMarker(const Character& character, int id) {
    // The range is checked before the cast, since a negative id would become a huge index.
    if (id < 0 || id >= static_cast<int>(character.gameEffect.size())) return false;
    const auto& marker = character.gameEffect[static_cast<size_t>(id)];
    return marker && marker->ActiveSelf();
}

void SendMarkerSwitch(Character& character, int id, bool shown) {
    if (character.netViewProcessor) character.netViewProcessor->RPC("RPC_EffectSwitch", vorrel::net::RpcTarget::All, id, shown);
}

void PlaceInStrip(Character& character, vorrel::Vector3 centre, float halfWidth, float halfDepth) {
    vorrel::Random& random = vorrel::ClientContext::Current()->random;
    // Only x and z are spread; the height stays that of the centre.
    character.transform().SetPosition(
        centre + vorrel::Vector3(random.Range(-halfWidth, halfWidth), 0, random.Range(-halfDepth, halfDepth)));
}

bool WithinReach(const Character& attacker, const Character& target, float reach) {
    const vorrel::Vector3 a = attacker.transform().Position();
    const vorrel::Vector3 b = target.transform().Position();
    const float dx = a.x - b.x, dz = a.z - b.z;
    // Height is left out and the edge counts: offsets of 3 and 4 are within a reach of 5.
    return dx * dx + dz * dz <= reach * reach;
}

}  // namespace Kavo::Game
