// Whole tug-of-war rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include <string>

#include "bots/match.h"
#include "game/core/round_state.h"
#include "game/modes/tug_of_war/tug_of_war_mode.h"
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"
#include "team_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

using Kavo::Game::RoundState;
using Kavo::Game::TugofWarMode;

/// What a client in the room held as the round ended: the sides and which of them won (0: neither).
struct Verdict {
    // Held by value, so the sides can still be looked up after the match has run on and the
    // clients have left the scene.
    Kavo::Game::TugofWarTeams teams;
    int winner = -1;
};

/// Plays a match, reading the verdict from the room of a client that sees the round over.
MatchRecord Play(Match& match, Verdict& verdict, const Match::StepListener& alsoAfterStep = {}) {
    return bots::testing::PlayReadingTheEnd(match, [&] {
        const Kavo::Game::TugofWarModeManager* manager = Kavo::Game::TugofWarModeManager::Instance;
        // Returning false asks for another try with the next client or step. The first true ends
        // the reading, so the verdict is what one client saw.
        if (!manager || TugofWarMode::ModeState() != RoundState::RoundOver) return false;
        verdict.teams = manager->teams;
        const int team1 = TugofWarMode::Team1Hp(), team2 = TugofWarMode::Team2Hp();
        // The side with more left wins: 40 against 25 gives 1, 25 against 40 gives 2, and equal
        // values give 0. The -1 set at the start therefore means that no verdict was read.
        verdict.winner = team1 > team2 ? 1 : team2 > team1 ? 2 : 0;
        return true;
    }, alsoAfterStep);
}

MatchSettings Settings(uint64_t seed, int players) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("tugofwar");
    settings.players = players;
    settings.seed = seed;
    settings.latencyMs = 30;
    settings.timeLimit = 300;
    return settings;
}

/// Every client's result is its side's: the winners stand, the losers are pulled into the pit.
void ExpectResultsFollow(const Verdict& verdict, const ClientRecord& client) {
    const int side = verdict.teams.TeamOf(client.actor);
    // A fatal check in a helper leaves just the helper, so the caller goes on with its next
    // client.
    ASSERT_NE(side, 0);
    const bool won = side == verdict.winner;
    EXPECT_EQ(client.result, won ? Outcome::Win : Outcome::Loss);
    // A draw makes both sides lose without anyone dying: with winner 0 a player of side 1 has not
    // won, so the result is a Loss while dead must be false.
    EXPECT_EQ(client.dead, !won && verdict.winner != 0);
    if (client.dead) {
        EXPECT_EQ(client.eliminatedHow, "pulled into the pit");
    }
}

TEST(TugofWarRoundTest, SixBotsPullWholeRoundsThatEitherSideCanWin) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    int sideWins[3] = {0, 0, 0};
    for (uint64_t seed : {1, 2, 3, 4}) {
        Match match(Settings(seed, 6));
        Verdict verdict;
        const MatchRecord record = Play(match, verdict);
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        // This also guards the index below, which would be -1 if no verdict had been read.
        ASSERT_GE(verdict.winner, 0);
        ++sideWins[verdict.winner];
        EXPECT_EQ(verdict.teams.team1.size(), 3u);
        for (const ClientRecord& client : record.clients) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + client.nickname);
            EXPECT_EQ(client.states, everyState);
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "TugofWarScene", "Main"}));
            ExpectResultsFollow(verdict, client);
        }
    }
    // Slot 0 collects draws and is not checked; over the four seeds each side has to win at least
    // once.
    EXPECT_GT(sideWins[1], 0);
    EXPECT_GT(sideWins[2], 0);
}

TEST(TugofWarRoundTest, WhenTheMasterGoesHomeMidRoundTheOthersFinishWithOneVerdict) {
    Match match(Settings(2, 6));
    Verdict verdict;
    int leaver = -1;
    // The leaver index doubles as the flag that someone has gone: once it is 0 or more the
    // listener does nothing, so the player who becomes master next is not sent home too. The time
    // condition puts the departure inside the running round.
    const MatchRecord record = Play(match, verdict, bots::testing::MasterGoesHomeWhen([] {
        return TugofWarMode::ModeState() == RoundState::RoundRunning && TugofWarMode::GameRunningTime() <= 110;
    }, leaver));
    ASSERT_TRUE(record.completed) << record.failure;
    ASSERT_GE(leaver, 0);
    ASSERT_GE(verdict.winner, 0);
    for (int i = 0; i < static_cast<int>(record.clients.size()); ++i) {
        const ClientRecord& client = record.clients[static_cast<size_t>(i)];
        SCOPED_TRACE(client.nickname);
        // The one who left went home before the verdict and has no result; the others must still
        // pass through the five states and agree with the one verdict read.
        if (i == leaver) {
            EXPECT_EQ(client.result, Outcome::None);
            continue;
        }
        EXPECT_EQ(client.states, (std::vector<int>{1, 2, 3, 4, 5}));
        ExpectResultsFollow(verdict, client);
    }
}

}  // namespace
