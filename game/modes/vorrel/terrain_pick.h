// Which terrain piece drops next: the master's draw, kept apart from the scene so that it can be
// checked alone.
#pragma once

#include <optional>

#include "engine/core/random.h"

namespace Kavo::Game {

/// One of the `count` pieces other than `current`, each with the same chance, so that a pick
/// never repeats the one before it. A `current` outside the field excludes nothing. None with
/// fewer than two pieces: no other piece is left to pick.
std::optional<int> PickTerrainIndex(int count, int current, vorrel::Random& random);

}  // namespace Kavo::Game
