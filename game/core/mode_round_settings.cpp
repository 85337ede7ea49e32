/*
 * Finds a mode's row by scanning the table, and replaces a count of 0 in a row with the shared
 * room limit.
 */
#include "game/core/mode_round_settings.h"

#include "game/core/game_util.h"

namespace Kavo::Game {

int ModeRoundSettings::StartCount() const {
    // Evaluated on each call: a row with 0 gives 16 during a tournament, otherwise 2.
    return fixedStartCount > 0 ? fixedStartCount : GameUtil::StartPlayersPerRoom();
}

int ModeRoundSettings::Capacity() const { return capacity > 0 ? capacity : GameUtil::MaxPlayersPerRoom(); }

const ModeRoundSettings* FindModeSettings(GameMode mode) {
    for (const ModeRoundSettings& settings : AllModeSettings())
        if (settings.mode == mode) return &settings;
    return nullptr;
}

const ModeRoundSettings* FindModeRoundSettings(GameMode mode) {
    const ModeRoundSettings* settings = FindModeSettings(mode);
    return settings && settings->PlaysRound() ? settings : nullptr;
}

}  // namespace Kavo::Game
