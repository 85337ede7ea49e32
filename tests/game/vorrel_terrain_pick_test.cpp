/*
 * Checks the random choice of the next terrain piece: no pick when the field is too small,
 * otherwise an even chance for the pieces other than the current one.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/core/random.h"
#include "game/modes/vorrel/terrain_pick.h"

namespace Kavo::Game {
namespace {

TEST(VorrelTerrainPickTest, AFieldOfFewerThanTwoPiecesGetsNoPick) {
    vorrel::Random random(3);
    // A single piece is refused even when current is -1 and so excludes nothing.
    for (int count : {0, 1})
        for (int current : {-1, 0, 1}) EXPECT_EQ(PickTerrainIndex(count, current, random), std::nullopt) << count;
}

TEST(VorrelTerrainPickTest, APickIsAnyOtherPieceWithTheSameChance) {
    struct Case {
        int count;
        int current;
        std::array<bool, 4> allowed;
    };
    // The first pick of a round reads the missing "f1" as 0, so it is never piece 0.
    const Case cases[] = {{3, 1, {true, false, true, false}},
                          {3, 0, {false, true, true, false}},
                          {4, 3, {true, true, true, false}},
                          {2, 1, {true, false, false, false}},
                          // A value outside the field excludes nothing.
                          {3, 7, {true, true, true, false}},
                          {3, -2, {true, true, true, false}}};
    // The fixed seed makes the counts the same on every run, so the tolerance below cannot fail by
    // chance.
    vorrel::Random random(11);
    constexpr int kDraws = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " pieces, current " << c.current);
        std::array<int, 4> seen{};
        for (int i = 0; i < kDraws; ++i) {
            const std::optional<int> pick = PickTerrainIndex(c.count, c.current, random);
            ASSERT_TRUE(pick.has_value());
            ASSERT_GE(*pick, 0);
            ASSERT_LT(*pick, c.count);
            // Four slots cover the largest field; unused ones are marked false.
            ASSERT_TRUE(c.allowed[static_cast<size_t>(*pick)]) << *pick;
            ++seen[static_cast<size_t>(*pick)];
        }
        int allowed = 0;
        for (bool a : c.allowed) allowed += a;
        for (size_t piece = 0; piece < c.allowed.size(); ++piece)
            if (c.allowed[piece]) {
                // With two allowed pieces out of 6000 draws, each must come up 3000 times, give or
                // take 300. With three it is 2000, give or take 200.
                EXPECT_NEAR(seen[piece], kDraws / allowed, kDraws / allowed / 10) << piece;
            }
    }
}

}  // namespace
}  // namespace Kavo::Game
