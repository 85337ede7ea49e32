// The plain rules of the killers' level: the view cone, the crowded key point, the draws among
// the key points with their empty and one-point ranges, the killers let out per room, the head
// light's charge and the look that kills.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/modes/hide_and_seek/killer_rules.h"

namespace Kavo::Game {
namespace {

using vorrel::Vector3;

TEST(HideAndSeekRulesTest, TheViewConeHoldsWhatIsInsideItsAngleAndReach) {
    struct Case {
        const char* what;
        Vector3 offset;
        bool inside;
    };
    // A cone 120 degrees wide and 20 long round +z.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"59 degrees off", {10 * 0.857f, 0, 10 * 0.515f}, true},
        {"61 degrees off", {10 * 0.875f, 0, 10 * 0.485f}, false},
        {"behind", {0, 0, -10}, false},
        {"just short of the reach", {0, 0, 19.9f}, true},
        {"at the reach", {0, 0, 20}, false},
        {"on the watcher's own place", {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InViewCone(c.offset, Vector3::Forward(), 120, 20), c.inside);
    }
}

TEST(HideAndSeekRulesTest, TheMostCrowdedPointWinsAndTiesGoToTheNearer) {
    struct Case {
        const char* what;
        std::vector<int> players;
        int chosen;
    };
    const Case cases[] = {
        {"nobody anywhere: the nearest", {0, 0, 0}, 0},
        {"a crowd farther off", {1, 0, 2}, 2},
        {"a tie", {0, 2, 2}, 1},
        {"the nearest is the most crowded", {3, 1, 2}, 0},
        {"no key points", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MostCrowdedPoint(c.players), c.chosen);
    }
}

TEST(HideAndSeekRulesTest, DrawsAmongKeyPointsStayInRangeAndRefuseTooFewPoints) {
    using Draw = int (*)(int, vorrel::Random&);
    struct Case {
        const char* what;
        Draw draw;
        int points;
        std::set<int> possible;
    };
    const Case cases[] = {
        {"a spawn among none", ArenaSpawnPoint, 0, {-1}},
        {"a spawn at the only point", ArenaSpawnPoint, 1, {0}},
        {"a spawn never at the last point", ArenaSpawnPoint, 4, {0, 1, 2}},
        {"a teleport with one point", TeleportPoint, 1, {-1}},
        {"a teleport with two", TeleportPoint, 2, {1}},
        {"a teleport to the second or third nearest", TeleportPoint, 6, {1, 2}},
        {"a rat with one point", RatPoint, 1, {-1}},
        {"a rat never to the nearest", RatPoint, 4, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorrel::Random random(7);
        std::set<int> drawn;
        for (int i = 0; i < 200; ++i) drawn.insert(c.draw(c.points, random));
        EXPECT_EQ(drawn, c.possible);
    }
}

TEST(HideAndSeekRulesTest, OneKillerIsLetOutForEveryEightPlayers) {
    struct Case {
        int players, killers, inPlay;
    };
    const Case cases[] = {{1, 2, 1}, {8, 2, 1}, {9, 2, 2}, {16, 2, 2}, {24, 2, 2}, {16, 1, 1}, {8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, " + std::to_string(c.killers) + " killers");
        EXPECT_EQ(KillersInPlay(c.players, c.killers), c.inPlay);
    }
}

TEST(HideAndSeekRulesTest, TheHeadLightBurnsItsChargeAndRefillsItOff) {
    // At exactly 1 s of charge the light stays off; a little more lights it until it runs out.
    float energy = 1.0f;
    bool on = false;
    EXPECT_FALSE(HeadLight::MaySwitchOn(energy));
    energy = 1.1f;
    ASSERT_TRUE(HeadLight::MaySwitchOn(energy));
    on = true;
    float lit = 0;
    while (!HeadLight::Step(energy, on, 0.05f)) lit += 0.05f;
    EXPECT_FALSE(on);
    EXPECT_NEAR(lit, 1.1f, 0.06f);

    // Off, it fills up to the full charge and no further.
    energy = 4.5f;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(HeadLight::Step(energy, on, 0.05f));
    EXPECT_FLOAT_EQ(energy, HeadLight::FullCharge);
    HeadLight::Step(energy, on, 1);
    EXPECT_FLOAT_EQ(energy, HeadLight::FullCharge);
}

TEST(HideAndSeekRulesTest, LookingAKillerInTheEyeKillsAfterHalfASecondAndLookingAwayStartsAgain) {
    float danger = 0;
    for (int frame = 0; frame < 8; ++frame) EXPECT_FALSE(LookDangerStep(danger, true, 0.05f));  // 0.4 s
    EXPECT_FALSE(LookDangerStep(danger, false, 0.05f));
    EXPECT_EQ(danger, 0);
    bool dead = false;
    for (int frame = 0; frame < 12 && !dead; ++frame) dead = LookDangerStep(danger, true, 0.05f);  // up to 0.6 s
    EXPECT_TRUE(dead);
    EXPECT_GT(danger, DeadlyLookTime);
}

}  // namespace
}  // namespace Kavo::Game
