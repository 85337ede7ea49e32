// Sharp bots run the parkour course in the time it was laid out for.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "game/modes/parkour/parkour_mode.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(ParkourRoundTest, SharpRunnersFinishInOneToOneAndAHalfMinutes) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("parkour");
    settings.players = 2;
    settings.seed = 5;
    settings.timeLimit = 300;
    settings.skillLevel = 1;
    Match match(settings);
    // The play time left on client 0 when the first runner is through.
    int timeLeftAtFirstFinish = -1;
    const MatchRecord record = match.Run([&](Match& m) {
        if (timeLeftAtFirstFinish >= 0) return;
        if (m.Progress().passed > 0)
            m.Sim().On(0, [&](net::NetClient&) { timeLeftAtFirstFinish = Kavo::Game::ParkourMode::GameRunningTime(); });
    });
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) EXPECT_EQ(client.result, Outcome::Win) << client.nickname;
    const int taken = 150 - timeLeftAtFirstFinish;
    EXPECT_GE(taken, 60);
    EXPECT_LE(taken, 100);
}

}  // namespace
