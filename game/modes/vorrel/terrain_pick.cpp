#include "game/modes/vorrel/terrain_pick.h"

namespace Kavo::Game {

std::optional<int> PickTerrainIndex(int count, int current, vorrel::Random& random) {
    if (count < 2) return std::nullopt;
    if (current < 0 || current >= count) return random.Range(0, count);
    // A draw among the others: the indexes from `current` up shift by one past it.
    const int drawn = random.Range(0, count - 1);
    return drawn >= current ? drawn + 1 : drawn;
}

}  // namespace Kavo::Game
