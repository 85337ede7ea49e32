// Whole change-body rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bots/match.h"
#include "game/character/character.h"
#include "game/core/round_state.h"
#include "game/modes/change_body/change_body_mode.h"
#include "team_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

using Kavo::Game::ChangeBodyMode;
using Kavo::Game::RoundState;

/// What the room said as the round ended: everybody's side, as a client in the room held it, and
/// the side the master declared the winner.
struct Verdict {
    // Keyed by the character's ID, which ExpectResultFollows matches with a client's actor number.
    std::map<int, int> teams;
    // Stays -1 until the end of the round has been read, which the tests check before using it.
    int winner = -1;
};

// Runs the match with a reader that returns false until the mode reports RoundOver, then copies
// sides and winner into verdict and returns true. The optional listener is passed on unchanged.
MatchRecord Play(Match& match, Verdict& verdict, const Match::StepListener& alsoAfterStep = {}) {
    return bots::testing::PlayReadingTheEnd(match, [&] {
        if (ChangeBodyMode::ModeState() != RoundState::RoundOver) return false;
        for (const Kavo::Character::Character* character : *Kavo::Character::Character::Characters)
            verdict.teams[character->ID()] = character->team;
        verdict.winner = ChangeBodyMode::WinningTeam();
        return true;
    }, alsoAfterStep);
}

MatchSettings Settings(uint64_t seed) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("changebody");
    settings.players = 6;
    settings.seed = seed;
    settings.latencyMs = 30;
    settings.timeLimit = 400;
    return settings;
}

/// A player found (or fallen) during the round has lost; everybody else's result is their side's.
void ExpectResultFollows(const Verdict& verdict, const ClientRecord& client) {
    // Throws if the client had no character when the verdict was read, so callers must leave out a
    // player who went home before then.
    const int side = verdict.teams.at(client.actor);
    ASSERT_NE(side, 0);
    // Being out outweighs the side: with side and winner both 1, a living client has won but a
    // dead one has lost.
    EXPECT_EQ(client.result, !client.dead && side == verdict.winner ? Outcome::Win : Outcome::Loss);
    if (client.dead) {
        EXPECT_EQ(client.eliminatedHow, "found by a finder");
    }
}

TEST(ChangeBodyRoundTest, SixBotsHuntWholeRoundsThatEitherSideCanWin) {
    // Indexed by the winning side's number, hence the check below that the verdict is not still
    // -1.
    int sideWins[3] = {0, 0, 0};
    for (uint64_t seed : {1, 2}) {
        Match match(Settings(seed));
        Verdict verdict;
        const MatchRecord record = Play(match, verdict);
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_GE(verdict.winner, 0);
        ++sideWins[verdict.winner];
        int changers = 0;
        for (const auto& [actor, team] : verdict.teams) changers += team == Kavo::Game::kChangerTeam;
        // Six players split into four changers and two on the other side.
        EXPECT_EQ(changers, 4);
        for (const ClientRecord& client : record.clients) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + client.nickname);
            EXPECT_EQ(client.states, (std::vector<int>{1, 2, 3, 4, 5}));
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "ChangeBodyScene", "Main"}));
            ExpectResultFollows(verdict, client);
        }
    }
    // With two seeds, both checks hold only if each side wins exactly one round. A change that
    // alters how the bots play may therefore call for other seeds.
    EXPECT_GT(sideWins[Kavo::Game::kChangerTeam], 0);
    EXPECT_GT(sideWins[Kavo::Game::kFinderTeam], 0);
}

TEST(ChangeBodyRoundTest, WhenTheMasterGoesHomeMidRoundTheOthersFinishWithOneVerdict) {
    Match match(Settings(2));
    Verdict verdict;
    int leaver = -1;
    const MatchRecord record = Play(match, verdict, bots::testing::MasterGoesHomeWhen([] {
        // Compared with <= rather than ==, so a step that jumps past 170 still sends the master
        // home.
        return ChangeBodyMode::ModeState() == RoundState::RoundRunning && ChangeBodyMode::GameRunningTime() <= 170;
    }, leaver));
    ASSERT_TRUE(record.completed) << record.failure;
    // A leaver still at -1 would mean that nobody went home and the test had proved nothing.
    ASSERT_GE(leaver, 0);
    ASSERT_GE(verdict.winner, 0);
    for (int i = 0; i < static_cast<int>(record.clients.size()); ++i) {
        const ClientRecord& client = record.clients[static_cast<size_t>(i)];
        SCOPED_TRACE(client.nickname);
        // The leaver is a position in record.clients, not an actor number. It left before the
        // verdict, so neither the full list of states nor a side is expected of it.
        if (i == leaver) continue;
        EXPECT_EQ(client.states, (std::vector<int>{1, 2, 3, 4, 5}));
        ExpectResultFollows(verdict, client);
    }
}

}  // namespace
