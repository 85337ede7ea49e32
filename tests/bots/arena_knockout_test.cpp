// A knockout tournament of sixteen bots through the three arena modes, from the home screen and
// back: every round is played in its own scene, winners go on and nobody stops for a missing scene.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(ArenaKnockoutTest, ATournamentOfTheShootOutCatchHatAndRunChaseCompletesEveryRound) {
    Match match(rounds::TournamentSettings("12_10_7", 5, 30, 600));
    const MatchRecord record = match.Run();
    ASSERT_TRUE(record.completed) << record.failure;
    const std::vector<std::string> scenes = {"LightningBoltScene", "CatchHatScene", "RunChaseScene"};
    int champions = 0;
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE(client.nickname);
        EXPECT_TRUE(client.stopReason.empty()) << client.stopReason;
        ASSERT_FALSE(client.rounds.empty());
        for (size_t r = 0; r < client.rounds.size(); ++r) {
            EXPECT_EQ(client.rounds[r].scene, scenes[r]);
            // Before the last round, exactly those still in at its end play the next one.
            if (r + 1 < client.rounds.size()) {
                EXPECT_FALSE(client.rounds[r].dead);
            }
        }
        if (client.rounds.size() < scenes.size()) {
            EXPECT_TRUE(client.rounds.back().dead);
        }
        EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
        champions += client.result == Outcome::Win;
    }
    EXPECT_GT(champions, 0);
}

}  // namespace
