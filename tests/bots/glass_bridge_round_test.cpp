// Whole glass bridge rounds of eight bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "game/core/round_lifecycle.h"
#include "game/core/round_network_mode.h"
#include "game/modes/glass_bridge/glass_bridge_mode.h"
#include "whole_round.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(GlassBridgeRoundTest, EightBotsCrossOrFallAndTheRoundEndsOnceNobodyIsOnTheBridge) {
    checks::Tally tally;
    for (uint64_t seed : {1, 2, 3}) {
        MatchSettings settings;
        settings.mode = KnownModes().Find("glassbridge");
        settings.players = 8;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.timeLimit = 300;
        Match match(settings);
        // The play time left on client 0 when it first sees the round over.
        int timeLeftAtEnd = -1;
        const MatchRecord record = match.Run([&](Match& m) {
            if (timeLeftAtEnd >= 0) return;
            m.Sim().On(0, [&](net::NetClient&) {
                if (Kavo::Game::GlassBridgeMode::ModeState() == Kavo::Game::RoundState::RoundOver)
                    timeLeftAtEnd = Kavo::Game::GlassBridgeMode::GameRunningTime();
            });
        });
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), 8u);
        checks::ExpectWholeRound(record, "GlassBridgeScene", tally);
        EXPECT_GT(timeLeftAtEnd, 0) << "seed " << seed;
    }
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

}  // namespace
