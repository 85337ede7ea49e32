#include "game/modes/escape/magma_rise.h"

#include <algorithm>

namespace Kavo::Game {

float MagmaHeight(float startHeight, int playTime, int timeLeft, float sinceTick) {
    // "d" comes from the room: a value beyond the round's play time counts as its start or end.
    const int ticked = std::clamp(playTime - timeLeft, 0, std::max(playTime, 0));
    const float running = static_cast<float>(ticked) + std::clamp(sinceTick, 0.0f, 1.0f);
    return startHeight + kMagmaRiseSpeed * running;
}

}  // namespace Kavo::Game
