/*
 * Tests the match runner itself on a miniature mode whose master steps a state number from 1 to 5,
 * so no real game rules are involved. Each test fills in settings, runs the match and reads either
 * the returned record or the progress seen after the steps. The failing cases alter a copy of the
 * mode and expect a record with a reason in it.
 */
#include "bots/match.h"

#include <gtest/gtest.h>

#include <set>

#include "scripted_round.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

// The reference is to one shared static entry; tests that change a field copy it first, so the
// others keep the working mode.
const ModeEntry& TestMode() { return scripted::HalfSecondMode(); }

TEST(MatchTest, GathersEveryoneInOneRoomAndRecordsWhatEachSaw) {
    for (int latency : {0, 80}) {
        MatchSettings settings;
        settings.mode = &TestMode();
        settings.players = 4;
        settings.seed = 5;
        settings.latencyMs = latency;
        settings.timeLimit = 60;
        Match match(settings);
        int steps = 0;
        MatchRecord record = match.Run([&](Match&) { ++steps; });
        ASSERT_TRUE(record.completed) << record.failure;
        EXPECT_GT(steps, 0);
        EXPECT_EQ(record.mode, "half");
        ASSERT_EQ(record.clients.size(), 4u);
        std::set<int> actors;
        std::set<std::string> nicknames;
        for (const ClientRecord& c : record.clients) {
            actors.insert(c.actor);
            nicknames.insert(c.nickname);
            EXPECT_EQ(c.scenes, std::vector<std::string>{"HalfSecondScene"});
            EXPECT_EQ(c.states, (std::vector<int>{1, 2, 3, 4, 5})) << "latency " << latency;
        }
        EXPECT_EQ(actors, (std::set<int>{1, 2, 3, 4}));
        EXPECT_EQ(nicknames.size(), 4u);
        // Five steps of half a second take about 2.5 s, which leaves the rest of the 20 s for
        // gathering the players.
        EXPECT_LT(record.gameSeconds, 20.0);
    }
}

TEST(MatchTest, AMissingSceneIsAFailureThatSaysWhy) {
    ModeEntry mode = TestMode();
    // The settings hold a pointer to this local copy, so it has to outlive the match.
    mode.scene = "NoSuchScene";
    MatchSettings settings;
    settings.mode = &mode;
    settings.players = 2;
    Match match(settings);
    MatchRecord record = match.Run();
    EXPECT_FALSE(record.completed);
    EXPECT_NE(record.failure.find("NoSuchScene"), std::string::npos);
    EXPECT_EQ(record.clients.size(), 2u);
}

TEST(MatchTest, ARoundThatNeverEndsRunsIntoTheLimit) {
    ModeEntry mode = TestMode();
    // The scripted object writes "t1", so a match that watches another key sees no round over and
    // has to stop at its 5 s limit.
    mode.stateKey = "never";
    MatchSettings settings;
    settings.mode = &mode;
    settings.players = 2;
    settings.timeLimit = 5;
    Match match(settings);
    MatchRecord record = match.Run();
    EXPECT_FALSE(record.completed);
    EXPECT_NE(record.failure.find("5 s"), std::string::npos);
    EXPECT_NEAR(record.gameSeconds, 5.0, 0.1);
}

TEST(MatchTest, ProgressFollowsTheMastersRoom) {
    MatchSettings settings;
    settings.mode = &TestMode();
    settings.players = 3;
    Match match(settings);
    std::vector<int> states;
    int mostInRoom = 0;
    match.Run([&](Match& m) {
        MatchProgress p = m.Progress();
        mostInRoom = std::max(mostInRoom, p.inRoom);
        // Repeats are dropped: steps that read 0, 0, 1, 1, 2 are stored as 0, 1, 2. The leading 0
        // is the progress before the master has set a state.
        if (states.empty() || states.back() != p.state) states.push_back(p.state);
    });
    EXPECT_EQ(mostInRoom, 3);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
