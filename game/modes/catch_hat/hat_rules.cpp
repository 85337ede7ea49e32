/*
 * Sizes the hat supply by integer division: 11 players keep 2 hats, 16 keep 4.
 */
#include "game/modes/catch_hat/hat_rules.h"

#include <algorithm>

namespace Kavo::Game {

int HatCount(int players) { return players < 5 ? 1 : std::min(4, players / 4); }

int HatsToHandOut(int hatCount, int wearers) { return std::max(0, hatCount - wearers); }

}  // namespace Kavo::Game
