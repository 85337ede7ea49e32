// The colour layout of the move grid: which tiles each of the four colours gets, drawn by the
// master and kept apart from the scene so that it can be checked alone.
#pragma once

#include <array>
#include <vector>

#include "engine/core/random.h"

namespace Kavo::Game {

/// Tiles each colour gets on a full grid.
constexpr int TilesPerColor = 16;

/// Tile indexes per colour, in the wire's order: red, blue, green, yellow.
using ColorLayout = std::array<std::vector<int>, 4>;

/// Draws `TilesPerColor` tiles for each colour in turn, each uniformly from the tiles of
/// [0, tileCount) nobody has yet, so no tile gets two colours. A grid of fewer tiles runs out:
/// the colours after that get what is left, down to none.
ColorLayout DrawColorLayout(int tileCount, vorrel::Random& random);

}  // namespace Kavo::Game
