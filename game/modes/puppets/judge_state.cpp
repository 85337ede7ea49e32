/*
 * Works out how fast the doll's call goes from the time left in the game: the time gives a step,
 * and the step gives a length and a matching pitch.
 */
#include "game/modes/puppets/judge_state.h"

#include "game/core/game_util.h"

namespace Kavo::Game {

namespace {
/// Each step shortens the call by this share of its base length.
constexpr float kShoutSpeedUp = 0.08f;

// Step 3 gives 1 - 0.24 = 0.76. Steps must stay below 13, where the share turns negative.
float ShoutShare(int speedStep) { return 1 - kShoutSpeedUp * static_cast<float>(speedStep); }
}  // namespace

std::string_view JudgeStateName(JudgeState state) {
    switch (state) {
        case JudgeState::None: return "None";
        case JudgeState::Idle: return "Idle";
        case JudgeState::Shout: return "Shout";
        case JudgeState::TurnAroundToCharacter: return "TurnAroundToCharacter";
        case JudgeState::Monitor: return "Monitor";
        case JudgeState::TurnAroundToWall: return "TurnAroundToWall";
    }
    return "Unknown";
}

int ShoutSpeedStep(int remainGameTime) {
    // The first entry strictly below the time wins, so the table's order matters.
    for (size_t k = 0; k < GameUtil::NextPartTime.size(); ++k)
        if (GameUtil::NextPartTime[k] < remainGameTime) return static_cast<int>(k);
    return -1;
}

float ShoutLength(int speedStep) { return ShoutShare(speedStep) * GameUtil::ShoutTimePart1; }

// The inverse of the length's share, so length times pitch stays constant: step 3 gives about
// 1.32.
float ShoutPitch(int speedStep) { return 1 / ShoutShare(speedStep); }

}  // namespace Kavo::Game
