/*
 * Draws colour layouts for several grid sizes from one seeded generator and checks the tiles per
 * colour, their range and that no tile has two colours.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/modes/move_grid/color_layout.h"

namespace Kavo::Game {
namespace {

TEST(MoveGridLayoutTest, EachColourGetsItsOwnTilesAndASmallGridGetsWhatIsLeft) {
    struct Case {
        int tiles;
        std::array<size_t, 4> perColor;
    };
    // Colours are served in order, up to 16 tiles each: 40 tiles give 16, 16 and the remaining 8,
    // with none for the last. At 70, six tiles stay uncoloured, and a negative count acts like an
    // empty grid.
    const Case cases[] = {{64, {16, 16, 16, 16}}, {70, {16, 16, 16, 16}}, {40, {16, 16, 8, 0}}, {1, {1, 0, 0, 0}},
                          {0, {0, 0, 0, 0}},     {-3, {0, 0, 0, 0}}};
    vorrel::Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << " tiles");
        const ColorLayout layout = DrawColorLayout(c.tiles, random);
        std::set<int> used;
        for (size_t color = 0; color < layout.size(); ++color) {
            EXPECT_EQ(layout[color].size(), c.perColor[color]) << "colour " << color;
            for (int tile : layout[color]) {
                EXPECT_GE(tile, 0);
                EXPECT_LT(tile, c.tiles);
                EXPECT_TRUE(used.insert(tile).second) << "tile " << tile << " has two colours";
            }
        }
    }
}

}  // namespace
}  // namespace Kavo::Game
