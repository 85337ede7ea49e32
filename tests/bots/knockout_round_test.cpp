// Whole knockout tournaments of bots, from the home screen and back, on the in-process relay,
// with the room's mode list chosen by the test.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "engine/core/scene.h"
#include "game/core/mode_round_settings.h"
#include "game/core/round_state.h"
#include "scenes/scene_catalog.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

constexpr int kRunning = static_cast<int>(Kavo::Game::RoundState::RoundRunning);
constexpr int kOver = static_cast<int>(Kavo::Game::RoundState::RoundOver);

MatchRecord PlayTournament(const std::string& modes, uint64_t seed) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("knockout");
    // The fewest players that start a tournament, at the longest frames that keep the doll's phases.
    settings.players = settings.mode->minPlayers;
    settings.framesPerSecond = 20;
    settings.seed = seed;
    settings.knockoutModes = modes;
    settings.timeLimit = 400;
    Match match(settings);
    return match.Run();
}

TEST(KnockoutRoundTest, WinnersGoOnLosersGoHomeAndEveryClientEndsOnTheHomeScreen) {
    const MatchRecord record = PlayTournament("1_1_1", 4);
    ASSERT_TRUE(record.completed) << record.failure;
    ASSERT_EQ(record.clients.size(), 16u);
    int wentOn = 0, champions = 0;
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE(client.nickname);
        ASSERT_FALSE(client.rounds.empty());
        ASSERT_LE(client.rounds.size(), 3u);
        // Home, one Puppets scene per round played, home again.
        std::vector<std::string> scenes = {"Main"};
        for (const RoundRecord& round : client.rounds) scenes.push_back(round.scene);
        scenes.push_back("Main");
        EXPECT_EQ(client.scenes, scenes);
        for (size_t r = 0; r < client.rounds.size(); ++r) {
            const RoundRecord& round = client.rounds[r];
            SCOPED_TRACE("round " + std::to_string(r + 1));
            EXPECT_EQ(round.scene, "PuppetsScene");
            EXPECT_NE(std::find(round.states.begin(), round.states.end(), kRunning), round.states.end());
            // Before the last round, exactly the winners play the next one.
            if (r < 2) {
                EXPECT_EQ(round.passed, r + 1 < client.rounds.size());
            }
            if (round.passed) {
                EXPECT_EQ(round.states.back(), kOver);
            }
        }
        wentOn += client.rounds.size() > 1;
        // The panel a client showed is its own character's in its last round.
        EXPECT_EQ(client.passed, client.rounds.back().passed);
        EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
        EXPECT_NE(client.passed, client.dead);
        EXPECT_EQ(client.eliminatedAt.has_value(), client.dead);
        EXPECT_TRUE(client.stopReason.empty());
        champions += client.result == Outcome::Win;
    }
    EXPECT_GT(wentOn, 0);
    EXPECT_LT(wentOn, 16);
    EXPECT_GT(champions, 0);
}

/// A numbered mode whose scene is not built (yet), or none when every mode has its scene.
const Kavo::Game::ModeRoundSettings* ModeWithoutScene() {
    Kavo::Scenes::RegisterScenes();
    for (const Kavo::Game::ModeRoundSettings& row : Kavo::Game::AllModeSettings())
        if (row.PlaysRound() && static_cast<int>(row.mode) <= 12 && !SceneRegistry::Has(row.sceneName)) return &row;
    return nullptr;
}

TEST(KnockoutRoundTest, ARoundWithoutASceneSendsItsPlayersHomeWithTheReason) {
    const Kavo::Game::ModeRoundSettings* missing = ModeWithoutScene();
    if (!missing) GTEST_SKIP() << "every mode has its scene";
    const MatchRecord record = PlayTournament("1_" + std::to_string(static_cast<int>(missing->mode)) + "_1", 4);
    ASSERT_TRUE(record.completed) << record.failure;
    int stopped = 0;
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE(client.nickname);
        EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "PuppetsScene", "Main"}));
        ASSERT_EQ(client.rounds.size(), 1u);
        // Winners of the first round are the ones the missing scene sends home.
        EXPECT_EQ(client.stopReason.empty(), !client.rounds.front().passed);
        if (client.stopReason.empty()) continue;
        ++stopped;
        EXPECT_NE(client.stopReason.find(missing->sceneName), std::string::npos) << client.stopReason;
        EXPECT_EQ(client.result, Outcome::None);
    }
    EXPECT_GT(stopped, 0);
}

TEST(KnockoutRoundTest, AFirstRoundWithoutASceneEndsTheRunWithTheReason) {
    const Kavo::Game::ModeRoundSettings* missing = ModeWithoutScene();
    if (!missing) GTEST_SKIP() << "every mode has its scene";
    const MatchRecord record = PlayTournament(std::to_string(static_cast<int>(missing->mode)) + "_1_1", 4);
    EXPECT_FALSE(record.completed);
    EXPECT_NE(record.failure.find(missing->sceneName), std::string::npos) << record.failure;
    EXPECT_EQ(record.clients.front().scenes, (std::vector<std::string>{"Main", "Main"}));
}

TEST(KnockoutRoundTest, ATournamentThatOpensOnTheGlassBridgeIsPlayedToTheEnd) {
    const MatchRecord record = PlayTournament("5_1_1", 2);
    ASSERT_TRUE(record.completed) << record.failure;
    ASSERT_EQ(record.clients.size(), 16u);
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE(client.nickname);
        ASSERT_FALSE(client.rounds.empty());
        EXPECT_EQ(client.rounds.front().scene, "GlassBridgeScene");
        EXPECT_EQ(client.scenes.back(), "Main");
        EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
        EXPECT_TRUE(client.stopReason.empty());
    }
}

}  // namespace
