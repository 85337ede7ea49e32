// Whole Vorrel rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(VorrelRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    const rounds::Tally tally = rounds::PlayWholeRounds("vorrel", "VorrelScene", {1, 2, 3}, [](const ClientRecord& client) {
        // Whoever is still standing at the end wins; the knife and the pit take the others.
        EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
    });
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

TEST(VorrelRoundTest, SharpPlayersStayStanding) {
    const MatchRecord record = rounds::PlayMatchAtSkill("vorrel", 4, 5, 1);
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) EXPECT_EQ(client.result, Outcome::Win) << client.eliminatedHow;
}

}  // namespace
