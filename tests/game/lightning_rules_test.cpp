/*
 * Checks the number rules of the lightning mode as plain functions and a small ledger, without
 * scene or network. Only the battery choice is random, and it draws from a generator with a fixed
 * seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/lightning_bolt/lightning_rules.h"

namespace Kavo::Game {
namespace {

TEST(LightningRulesTest, ARoundPlaysDownToOneSurvivorPerSixPlayersFromOneToThree) {
    struct Row {
        int players, survivors;
    };
    // One survivor per six players, rounded down and kept within 1 and 3: 5 gives 0, raised to 1;
    // 17 gives 2; 32 gives 5, cut to 3.
    const Row rows[] = {{2, 1}, {5, 1}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 3}, {32, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.players);
        EXPECT_EQ(SurvivorCount(row.players), row.survivors);
    }
    EXPECT_EQ(EntryLightingAttempts(4), 12);
    EXPECT_EQ(EntryLightingAttempts(16), 24);
    EXPECT_EQ(RefillLightingAttempts(2), 4);
    EXPECT_EQ(RefillLightingAttempts(9), 9);
}

TEST(LightningRulesTest, ALightingAttemptPicksAnUnlitBatteryButNeverTheFirst) {
    vorrel::Random random(7);
    struct Row {
        const char* what;
        std::vector<bool> occupied;
        int lit;
    };
    // True means unlit. Here 25 - 3 = 22 are lit, which is the limit; the next list has 23 - 2 =
    // 21 lit and only index 22 left to pick.
    std::vector<bool> crowded(25, false);
    crowded[0] = crowded[24] = crowded[23] = true;
    std::vector<bool> full(23, false);
    full[0] = full[22] = true;
    const Row rows[] = {
        {"no battery", {}, -1},
        {"only the first, which is never lit", {true}, -1},
        {"two: the second", {true, true}, 1},
        {"every other one lit already", {true, false, false, true, false}, 3},
        {"nothing left to light", {true, false, false}, -1},
        {"twenty-two lit: no more", crowded, -1},
        {"twenty-one lit: one more", full, 22},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PickBatteryToLight(row.occupied, random), row.lit);
    }
    // Among many unlit ones every pick is one of them, the first never.
    std::vector<bool> fresh(25, true);
    for (int i = 0; i < 200; ++i) {
        const int index = PickBatteryToLight(fresh, random);
        ASSERT_GE(index, 1);
        ASSERT_LT(index, 25);
    }
}

TEST(LightningRulesTest, AChargeIsHeldOnceAndSpentOnce) {
    ChargeLedger charges;
    EXPECT_FALSE(charges.Spend(3));
    // Given twice but held once: one Spend uses it up. Dropping a charge that was never given does
    // nothing.
    charges.Give(3);
    charges.Give(3);
    charges.Give(5);
    EXPECT_TRUE(charges.Holds(3));
    EXPECT_TRUE(charges.Spend(3));
    EXPECT_FALSE(charges.Spend(3));
    charges.Drop(5);
    EXPECT_FALSE(charges.Holds(5));
    charges.Drop(9);
    EXPECT_FALSE(charges.Holds(9));
}

}  // namespace
}  // namespace Kavo::Game
