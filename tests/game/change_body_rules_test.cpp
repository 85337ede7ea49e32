/*
 * Checks how players are split into changers and finders and which side wins a round. The split
 * runs for six player counts with three seeds each, so the sizes of the two sides must not depend
 * on the order of the draws. The second test gives head counts straight to the winner rule,
 * without a split.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/random.h"
#include "game/modes/change_body/change_body_rules.h"

namespace Kavo::Game {
namespace {

TEST(ChangeBodyRulesTest, AboutThreeInFourPlayersBecomeChangersAndTheFirstDrawnAlwaysDoes) {
    struct Case {
        int players, changers, finders;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 0}, {2, 1, 1}, {4, 3, 1}, {6, 4, 2}, {10, 7, 3}, {24, 18, 6}}) {
        for (uint64_t seed : {1, 2, 3}) {
            std::vector<int> actors(static_cast<size_t>(c.players));
            std::iota(actors.begin(), actors.end(), 1);
            vorrel::Random random(seed);
            // A second generator with the same seed repeats the first draw, which tells which
            // actor was drawn first. The draw from Range(0, players) serves as an index into
            // actors, which holds the numbers 1 to players.
            vorrel::Random sameDraws(seed);
            const ChangeBodyTeams teams = GroupChangersAndFinders(actors, random);
            EXPECT_EQ(teams.changers.size(), static_cast<size_t>(c.changers)) << c.players << " players";
            EXPECT_EQ(teams.finders.size(), static_cast<size_t>(c.finders)) << c.players << " players";
            EXPECT_EQ(teams.changers.front(), actors[static_cast<size_t>(sameDraws.Range(0, c.players))]);
            std::vector<int> everyone = teams.changers;
            everyone.insert(everyone.end(), teams.finders.begin(), teams.finders.end());
            std::sort(everyone.begin(), everyone.end());
            EXPECT_EQ(everyone, actors) << "each player is on one side";
        }
    }
}

TEST(ChangeBodyRulesTest, ChangersWinWhileAnyIsLeftAndFindersOnlyByFindingThemAll) {
    struct Case {
        int changers, finders, winner;
    };
    for (const Case& c : std::vector<Case>{{3, 1, kChangerTeam}, {1, 0, kChangerTeam}, {0, 2, kFinderTeam}, {0, 0, kNoWinner}})
        EXPECT_EQ(WinningTeam(c.changers, c.finders), c.winner) << c.changers << " changers, " << c.finders << " finders";
}

}  // namespace
}  // namespace Kavo::Game
