/*
 * Ends the round for the local player on contact with the blade, by calling Die on the scene's
 * manager.
 */
#include "game/modes/vorrel/knife_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/character/character.h"
#include "game/modes/vorrel/vorrel_mode.h"
#include "game/modes/vorrel/vorrel_mode_manager.h"

namespace Kavo::Game {

void VorrelModeKnifeTrigger::OnTriggerEnter(vorrel::Collider& other) {
    VorrelModeManager* manager = VorrelModeManager::Instance;
    if (!manager || manager->rotateBack || VorrelMode::ModeState() != RoundState::RoundRunning) return;
    // The search includes parents because the collider may sit below the character's root. IsMine
    // leaves remote characters to their own clients.
    const Character* character = other.gameObject().GetInParent<Character>();
    if (character && character->IsMine() && character->characterState() != CharacterState::Dead) manager->Die();
}

}  // namespace Kavo::Game
