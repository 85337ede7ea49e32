/*
 * Each client reports only the fall of the character it owns; with no active round the fall is
 * dropped.
 */
#include "game/modes/shared/fall_zone.h"

#include "engine/physics/collider.h"
#include "game/character/character.h"
#include "game/core/round_lifecycle.h"

namespace Kavo::Game {

void FallZone::OnTriggerEnter(vorrel::Collider& other) {
    Character* character = other.gameObject().GetInParent<Character>();
    if (!character || !character->IsMine()) return;
    if (RoundLifecycle* round = RoundLifecycle::Active) round->LocalPlayerFell();
}

}  // namespace Kavo::Game
