/*
 * Sets up run chase as a variant of the shared tag brain: the arena's size and the mode's own
 * attack figures fill a set of rules, and every brain made from the entry starts with them. The
 * entry also puts a player's death into words.
 */
#include "bots/run_chase_brain.h"

#include "bots/tag_brain.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/round_state.h"
#include "game/modes/run_chase/run_chase_mode_manager.h"
#include "scenes/run_chase/run_chase_scene.h"
#include "scenes/shared/arena_pieces.h"

namespace vorrel::bots {

using Kavo::Game::RunChaseModeManager;
using Kavo::Scenes::RunChaseArena;

ModeEntry RunChaseMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::RunChase));
    TagRules rules;
    rules.marker = RunChaseModeManager::EffectId;
    // The bomb's carrier is the one who chases, so the marked player hunts and the others flee.
    rules.markedHunts = true;
    rules.arenaCentre = RunChaseArena::Centre;
    rules.arenaHalfWidth = RunChaseArena::HalfWidth;
    rules.arenaHalfDepth = RunChaseArena::HalfDepth;
    rules.attackButton = Kavo::Scenes::kAttackButtonName;
    // The ray reaches two metres ahead of the model, and a little further into the other's body.
    rules.reach = RunChaseModeManager::AttackReach - 0.5f;
    rules.cooldown = RunChaseModeManager::AttackCD;
    rules.lock = RunChaseModeManager::BomberLockTime;
    // The rules are captured by copy, because the local is gone by the time a brain is made.
    mode.makeBrain = [rules] { return std::make_unique<TagBrain>(rules); };
    // The order decides the wording: the round's end outranks everything, and a carrier who is
    // below the death height counts as fallen, not blown up. The checks read the state at the
    // moment of the call.
    mode.describeElimination = [](int roundState, int) -> std::string {
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "out at the end";
        const RunChaseModeManager* manager = RunChaseModeManager::Instance;
        const Kavo::Game::GameManager* game = Kavo::Game::GameManager::Instance;
        if (manager && game && game->localCharacter &&
            game->localCharacter->transform().Position().y < manager->DeadHeight)
            return "fell off the arena";
        if (manager && manager->OwnBomb()) return "blown up by the bomb";
        return "died";
    };
    return mode;
}

}  // namespace vorrel::bots
