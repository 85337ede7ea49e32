/*
 * Deals tile indexes out of a shrinking pool to one colour after another; a tile is erased as it
 * is drawn, which is what keeps the colours from overlapping.
 */
#include "game/modes/move_grid/color_layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace Kavo::Game {

ColorLayout DrawColorLayout(int tileCount, vorrel::Random& random) {
    // A negative count becomes an empty pool; cast directly to size_t it would ask for a huge
    // vector.
    std::vector<int> pool(static_cast<size_t>(std::max(tileCount, 0)));
    std::iota(pool.begin(), pool.end(), 0);
    ColorLayout layout;
    for (std::vector<int>& tiles : layout) {
        // With 40 tiles the four colours get 16, 16, 8 and 0; a full deal needs 64.
        for (int k = 0; k < TilesPerColor && !pool.empty(); ++k) {
            const size_t drawn = static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())));
            tiles.push_back(pool[drawn]);
            // Erasing closes the gap, so the next draw over the smaller size is again uniform over
            // the tiles left.
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(drawn));
        }
    }
    return layout;
}

}  // namespace Kavo::Game
