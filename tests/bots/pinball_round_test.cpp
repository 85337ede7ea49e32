// Whole pinball rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "bots/pinball_brain.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(PinballRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    const rounds::Tally tally = rounds::PlayWholeRounds("pinball", "PinballScene", {1, 2, 3}, [](const ClientRecord& client) {
        // Enough pinballs at the end win; an empty stock or too few at the end are out.
        EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
    });
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

TEST(PinballRoundTest, TheStockIsReadOffItsText) {
    const std::pair<const char*, int> cases[] = {{"Pinballs: <color=#FFFFFF>10</color>", 10},
                                                 {"Kugeln <color=#00FF00>23</color>!", 23},
                                                 {"<color=#FF0000>0</color>", 0},
                                                 {"Pinballs: 10", -1},
                                                 {"<color=#FFFFFF></color>", -1},
                                                 {"<color=#FFFFFF>1x</color>", -1}};
    for (const auto& [shown, stock] : cases) EXPECT_EQ(ReadStock(shown), stock) << shown;
}

}  // namespace
