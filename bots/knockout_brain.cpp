/*
 * Plays a tournament by handing each Think to a brain made for the current round. When the
 * client's count of loaded scenes changes, the controls are let go and BrainForRound makes a
 * replacement, finding the mode through TournamentRound and the brain through the mode table.
 * KnockoutMode uses the same lookup for the tournament's own table entry, so that an elimination
 * is described in the words of the round's mode.
 */
#include "bots/knockout_brain.h"

#include "bots/bot.h"
#include "engine/core/context.h"
#include "game/core/game_mode.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/mode_round_settings.h"

namespace vorrel::bots {

using Kavo::Game::GameMode;
using Kavo::Game::KnockoutModeManager;

void KnockoutBrain::Think(Bot& bot) {
    const size_t loads = bot.Client().scenes.History().size();
    if (loads != sceneLoads) {
        sceneLoads = loads;
        // Whatever the last round's brain held down does not carry into the next scene.
        bot.Hands().LetGo();
        // Asked once per scene load: if this gives null, the bot stays idle until another scene
        // loads.
        round = BrainForRound(bot.Client());
    }
    if (round) round->Think(bot);
}

std::unique_ptr<Brain> KnockoutBrain::BrainForRound(ClientContext& client) const {
    const RoundInPlay now = TournamentRound(client);
    const ModeEntry* entry = now.number > 0 ? modes.FindByGameMode(now.gameMode) : nullptr;
    // A brain plays its mode in that mode's scene only.
    if (!entry || entry->IsTournament() || !entry->makeBrain || client.scenes.ActiveScene() != entry->scene)
        return nullptr;
    return entry->makeBrain();
}

RoundInPlay TournamentRound(ClientContext& client) {
    ContextScope scope(client);
    RoundInPlay round;
    const KnockoutModeManager* manager = KnockoutModeManager::Instance;
    if (!manager || manager->modeIndex < 0 || manager->modeIndex >= static_cast<int>(manager->gameModes.size()))
        return round;
    const GameMode mode = manager->gameModes[static_cast<size_t>(manager->modeIndex)];
    // Rounds count from 1, so modeIndex 0 gives round 1; BrainForRound takes only numbers above 0
    // as a round.
    round.number = manager->modeIndex + 1;
    round.count = manager->roundCount;
    round.gameMode = static_cast<int>(mode);
    if (const Kavo::Game::ModeRoundSettings* settings = Kavo::Game::FindModeRoundSettings(mode))
        round.stateKey = settings->stateKey;
    return round;
}

ModeEntry KnockoutMode() {
    // The first round arms at the tournament's start count; later rounds take whoever won.
    ModeEntry mode = EntryFromRow(static_cast<int>(GameMode::Knockout));
    mode.makeBrain = [] { return std::make_unique<KnockoutBrain>(KnownModes()); };
    mode.roundInPlay = TournamentRound;
    mode.describeElimination = [](int roundState, int characterStateBefore) -> std::string {
        ClientContext* client = ClientContext::Current();
        const ModeEntry* round = client ? KnownModes().FindByGameMode(TournamentRound(*client).gameMode) : nullptr;
        // The tournament's own entry is ruled out because its describeElimination is this very
        // function, which would call itself without end.
        if (round && !round->IsTournament() && round->describeElimination)
            return round->describeElimination(roundState, characterStateBefore);
        return "died";
    };
    return mode;
}

}  // namespace vorrel::bots
