// What each mode's round lifecycle is made of, in one table: the manager, the state key, the
// scene, how many players start a round, the countdown and play-time start values, and where
// players wait before the round.
#pragma once

#include <cstdint>
#include <span>

#include "engine/math/vector.h"
#include "game/core/game_mode.h"

namespace Kavo::Game {

struct ModeRoundSettings {
    GameMode mode;
    /// The mode's scene manager, which runs this lifecycle.
    const char* managerName;
    /// The room property holding the mode's round state.
    const char* stateKey;
    const char* sceneName;
    /// Players needed before the waiting step starts counting; 0: GameUtil::StartPlayersPerRoom().
    int fixedStartCount;
    /// Start values of "c" and "d".
    int roundStartCountdown;
    int gameRunningTime;
    /// Players appear at waitingRoomCenter + (random x in ±spawnRangeX, 2, random z in ±spawnRangeZ).
    vorrel::Vector3 waitingRoomCenter;
    float spawnRangeX;
    float spawnRangeZ;
    /// False where players keep colliding with one another.
    bool playersPassThrough;
    /// The mode's window shows its disconnect panel when the connection drops.
    bool showsDisconnectPanel;
};

/// The settings of every mode that plays a round (the twelve numbered modes and hide and seek).
std::span<const ModeRoundSettings> AllModeRoundSettings();
/// The settings of a mode, or null for one that plays no round of its own (None, Knockout).
const ModeRoundSettings* FindModeRoundSettings(GameMode mode);

}  // namespace Kavo::Game
