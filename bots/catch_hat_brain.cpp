/*
 * Builds the mode-table entry for catch hat by filling a TagRules and handing it to the shared
 * TagBrain, so the chasing and fleeing are not written here. Arena, button and timing values are
 * read from the scene and the mode manager.
 */
#include "bots/catch_hat_brain.h"

#include "bots/tag_brain.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/round_state.h"
#include "game/modes/catch_hat/catch_hat_mode_manager.h"
#include "scenes/catch_hat/catch_hat_scene.h"
#include "scenes/shared/arena_pieces.h"

namespace vorrel::bots {

using Kavo::Game::CatchHatModeManager;
using Kavo::Scenes::CatchHatArena;

ModeEntry CatchHatMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::CatchHat));
    TagRules rules;
    rules.marker = CatchHatModeManager::EffectId;
    // False makes the marked player the prey: whoever lacks the marker does the hunting.
    rules.markedHunts = false;
    rules.arenaCentre = CatchHatArena::Centre;
    rules.arenaHalfWidth = CatchHatArena::HalfWidth;
    rules.arenaHalfDepth = CatchHatArena::HalfDepth;
    rules.attackButton = Kavo::Scenes::kAttackButtonName;
    // The ray reaches two metres ahead of the model, and a little further into the other's body.
    rules.reach = CatchHatModeManager::AttackReach - 0.5f;
    rules.cooldown = CatchHatModeManager::AttackCD;
    rules.lock = CatchHatModeManager::HatLockTime;
    // Captured by value, because the local rules are gone by the time a brain is made.
    mode.makeBrain = [rules] { return std::make_unique<TagBrain>(rules); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        // Tested before the height, so a player below DeadHeight once the round is over still
        // counts as hatless.
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "without a hat at the end";
        const CatchHatModeManager* manager = CatchHatModeManager::Instance;
        const Kavo::Game::GameManager* game = Kavo::Game::GameManager::Instance;
        if (manager && game && game->localCharacter &&
            game->localCharacter->transform().Position().y < manager->DeadHeight)
            return "fell off the arena";
        return "died";
    };
    return mode;
}

}  // namespace vorrel::bots
