/*
 * Checks the tug of war rules as plain functions: splitting actors into teams, placing them on the
 * line, and turning two scores into a rope share and a platform position.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/modes/tug_of_war/tug_of_war_rules.h"

namespace Kavo::Game {
namespace {

TEST(TugofWarRulesTest, TheHigherActorNumbersPullForSideOneAndAnOddPlayerJoinsSideTwo) {
    struct Case {
        std::vector<int> actors, team1, team2;
    };
    // Actors are ranked from high to low and side one takes half, rounded down: of five, two go to
    // side one. A lone player lands on side two.
    for (const Case& c : std::vector<Case>{{{1, 2, 3, 4}, {4, 3}, {2, 1}},
                                          {{2, 5, 1, 4, 3}, {5, 4}, {3, 2, 1}},
                                          {{7}, {}, {7}},
                                          {{}, {}, {}}}) {
        const TugofWarTeams teams = SplitTugofWarTeams(c.actors);
        EXPECT_EQ(teams.team1, c.team1);
        EXPECT_EQ(teams.team2, c.team2);
    }
    const TugofWarTeams five = SplitTugofWarTeams({1, 2, 3, 4, 5});
    EXPECT_EQ(five.LineOffset(5).x, -12);
    EXPECT_EQ(five.LineOffset(3).x, 11);
    EXPECT_EQ(five.LineOffset(1).x, 13);
    EXPECT_EQ(five.TeamOf(9), 0);
    EXPECT_EQ(five.LineOffset(9).x, 0);
}

TEST(TugofWarRulesTest, TheLabelsShareTheRopeByTheLeadAndStopAtTheEnds) {
    struct Case {
        int mine, opponent, share;
    };
    // The share is 50 plus a tenth of the lead, cut to 0..100: a lead of -100 gives 40, while 9
    // changes nothing.
    for (const Case& c : std::vector<Case>{{1000, 1100, 40}, {1100, 1000, 60}, {1000, 1009, 50}, {1000, 991, 50},
                                          {0, 900, 0}, {INT_MAX, INT_MIN, 100}, {INT_MIN, INT_MAX, 0}})
        EXPECT_EQ(RopeShare(c.mine, c.opponent), c.share) << c.mine << " against " << c.opponent;
    EXPECT_FLOAT_EQ(PlatformTargetX(1000, 1100), -1);
    EXPECT_FLOAT_EQ(PlatformTargetX(1500, 1000), 5);
}

}  // namespace
}  // namespace Kavo::Game
