/*
 * Checks how many hats a round has and how many are still to be handed out.
 */
#include <gtest/gtest.h>

#include "game/modes/catch_hat/hat_rules.h"

namespace Kavo::Game {
namespace {

TEST(CatchHatRulesTest, ARoundKeepsOneHatPerFourPlayersFromOneToFour) {
    struct Row {
        int players, hats;
    };
    // Players / 4 rounded down, held between 1 and 4: 11 gives 2, and 32 gives 4 instead of 8.
    const Row rows[] = {{1, 1}, {4, 1}, {5, 1}, {8, 2}, {11, 2}, {12, 3}, {16, 4}, {24, 4}, {32, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.players);
        EXPECT_EQ(HatCount(row.players), row.hats);
    }
    EXPECT_EQ(HatsToHandOut(2, 0), 2);
    EXPECT_EQ(HatsToHandOut(2, 1), 1);
    EXPECT_EQ(HatsToHandOut(2, 2), 0);
    // One hat too many gives 0, not -1.
    EXPECT_EQ(HatsToHandOut(2, 3), 0);
}

}  // namespace
}  // namespace Kavo::Game
