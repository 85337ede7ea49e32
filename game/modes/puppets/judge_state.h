// The phases of the Puppets doll's watch cycle, and how its call speeds up as the play time runs
// down.
#pragma once

#include <cstdint>
#include <string_view>

namespace Kavo::Game {

enum class JudgeState : int32_t {
    /// Before the round runs.
    None = 0,
    /// Back to the players, silent.
    Idle = 1,
    /// Back to the players, singing its call.
    Shout = 2,
    /// Turning towards the players.
    TurnAroundToCharacter = 3,
    /// Watching: players who move are eliminated.
    Monitor = 4,
    /// Turning back to the wall.
    TurnAroundToWall = 5,
};

std::string_view JudgeStateName(JudgeState state);

/// How many steps the call has sped up with `remainGameTime` seconds of play left: the first
/// index of GameUtil::NextPartTime whose entry is below it; -1 when none is (no time left, no call).
int ShoutSpeedStep(int remainGameTime);
/// Length of the call's phase at a speed-up step.
float ShoutLength(int speedStep);
/// Pitch that makes the call, recorded at the base length, fill that phase.
float ShoutPitch(int speedStep);

}  // namespace Kavo::Game
