// Pinball rounds of a few clients: the master's draws as every client receives them, each client
// settling its own bet, elimination at an empty stock, and the results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/modes/pinball/pinball_mode.h"
#include "game/modes/pinball/pinball_mode_manager.h"
#include "game/modes/pinball/pinball_mode_window.h"
#include "game/modes/pinball/pinball_rules.h"
#include "game/network/chat_ui_controller.h"
#include "mode_room_fixture.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::PinballDraw;
using Game::PinballModeWindow;
using Game::RoundState;

bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

// Tests read stocks and bets straight from each client's window, because every client settles for
// itself.
class PinballRound : public ModeRoom {
protected:
    void Start(int clients, float latencyMs = 20) { ModeRoom::Start(Game::GameMode::Pinball, clients, 0.05, latencyMs); }
    PinballModeWindow* Window(int i) { return ModeRoom::Window<PinballModeWindow>(i); }
    // The text of the latest draw as client i holds it, still unparsed.
    std::string Record(int i) { return On(i, [] { return Game::PinballMode::PinballResult(); }); }
    int Stock(int i) { return Window(i)->pinballRemainingNum; }
    // The first button stands for the whole row.
    bool BetsShown(int i) { return Shown(vorrel::Weak<vorrel::GameObject>(&Window(i)->betBtns[0]->gameObject())); }
    void Bet(int i, int amount) {
        // Buttons are indexed from 0 and amounts from 1, so a bet of 3 clicks betBtns[2]. An
        // amount below 1 would index outside the row.
        On(i, [&] { EXPECT_TRUE(Window(i)->betBtns[static_cast<size_t>(amount - 1)]->Click()); });
    }
    /// Runs for `seconds`, recording each client's draws (from `first` on) in the order it sees them.
    std::vector<std::vector<PinballDraw>> RecordDraws(double seconds, int first = 0) {
        // There is an entry for every client, so results can be indexed by client number; those
        // below `first` stay empty. That is how a client that has left is passed over.
        std::vector<std::vector<PinballDraw>> draws(static_cast<size_t>(Clients()));
        std::vector<std::string> last(static_cast<size_t>(Clients()));
        // Starting from the current text keeps a draw made before the call out of the result.
        for (int i = first; i < Clients(); ++i) last[static_cast<size_t>(i)] = Record(i);
        RunUntil(
            [&] {
                for (int i = first; i < Clients(); ++i) {
                    const std::string now = Record(i);
                    // A change of text marks a new draw. Two draws with the same result still
                    // differ, because the round number is part of the text.
                    if (now == last[static_cast<size_t>(i)]) continue;
                    last[static_cast<size_t>(i)] = now;
                    if (const auto draw = Game::ParsePinballDraw(now)) draws[static_cast<size_t>(i)].push_back(*draw);
                }
                return false;
            },
            seconds);
        return draws;
    }
};

TEST_F(PinballRound, EveryClientSeesTheDrawsInTheSameOrderTenSecondsApart) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    EXPECT_TRUE(BetsShown(1));
    // Covers the draws at 10, 20 and 30 seconds.
    const auto draws = RecordDraws(31);
    ASSERT_EQ(draws[0].size(), 3u);
    for (size_t k = 0; k < draws[0].size(); ++k) {
        EXPECT_EQ(draws[0][k].round, static_cast<int>(k) + 1);
        EXPECT_TRUE(draws[0][k].result == 1 || draws[0][k].result == 2);
    }
    EXPECT_EQ(draws[1], draws[0]);
    EXPECT_EQ(draws[2], draws[0]);
}

TEST_F(PinballRound, EachClientSettlesItsOwnBetOnEveryDrawAndTellsTheRoom) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(0.5);
    // A bet of 3 wins on result 1 and a bet of 2 wins on result 2. Both stay in force from draw to
    // draw, so each is placed only once.
    Bet(1, 3);
    Bet(2, 2);
    // Client 0 places no bet.
    const auto draws = RecordDraws(38);
    ASSERT_EQ(draws[1].size(), 3u);
    int expected1 = Game::StartingPinballs, expected2 = Game::StartingPinballs;
    for (const PinballDraw& draw : draws[1]) {
        expected1 += draw.result == 1 ? 3 : -3;
        expected2 += draw.result == 2 ? 2 : -2;
    }
    EXPECT_EQ(Stock(1), expected1);
    EXPECT_EQ(Stock(2), expected2);
    EXPECT_EQ(Stock(0), Game::StartingPinballs);
    EXPECT_EQ(Window(0)->betNum, 0);
    // Every client's chat holds both bettors' outcomes of every draw.
    const auto& chat = On(0, [] { return Game::ChatUIController::Instance->chatMessageArgs; });
    // Two bettors times three draws; client 0 has no bet and so reports nothing.
    EXPECT_EQ(chat.size(), 6u);
    const int actor1 = Net(1).LocalPlayer().ActorNumber();
    int fromOne = 0;
    for (const auto& message : chat) fromOne += message.playerId == actor1;
    EXPECT_EQ(fromOne, 3);
}

TEST_F(PinballRound, AButtonBetsOnlyWhatTheStockCovers) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Window(1)->pinballRemainingNum = 3;
    // This button bets 4 with only 3 in stock. The click itself is accepted, but the bet stays at
    // 0.
    On(1, [&] { EXPECT_TRUE(Window(1)->betBtns[3]->Click()); });
    EXPECT_EQ(Window(1)->betNum, 0);
    Bet(1, 3);
    EXPECT_EQ(Window(1)->betNum, 3);
}

TEST_F(PinballRound, AnEmptyStockIsOutAtOnceAndNeverChangesAgain) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // A bet of 1 backs result 1: with a single pinball left, a draw of 2 empties the stock.
    ASSERT_TRUE(RunUntil(
        [&] {
            const auto draw = Game::ParsePinballDraw(Record(1));
            return draw && draw->result == 2;
        },
        80));
    Window(1)->pinballRemainingNum = 1;
    // The draw is already visible but not yet settled, so a bet placed now still counts for it and
    // takes the last pinball.
    Bet(1, 1);
    ASSERT_TRUE(RunUntil([&] { return Stock(1) == 0; }, 6));
    Step();
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_FALSE(BetsShown(1));
    EXPECT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 1));
    EXPECT_EQ(StateOf(0), RoundState::RoundRunning);
    // Long enough for another draw to come and settle, which must leave an eliminated player at 0.
    RunFor(16);
    EXPECT_EQ(Stock(1), 0);
    EXPECT_EQ(Window(1)->betNum, 0);
}

TEST_F(PinballRound, AtTheEndTwentyOrMoreWinsLessLosesAndTheRoundStaysOver) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // 20 and 19 sit on either side of the winning limit, while client 0 keeps its starting 10. The
    // round ends before the first draw, so these stocks are not altered.
    Window(1)->pinballRemainingNum = 20;
    Window(2)->pinballRemainingNum = 19;
    On(0, [] { Game::PinballMode::SetGameRunningTime(2); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.2);
    EXPECT_TRUE(Shown(Window(1)->winNode));
    EXPECT_TRUE(Shown(Window(2)->failNode));
    EXPECT_TRUE(Shown(Window(0)->failNode));
    EXPECT_TRUE(DeadEverywhere(2));
    EXPECT_TRUE(AliveEverywhere(1));
    // Nobody puts the round back, so no client misses its result; and no draw comes any more.
    const std::string last = Record(0);
    // Longer than the ten seconds between draws, so one still running would show up as a changed
    // record.
    RunFor(15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StateOf(i), RoundState::RoundOver) << i;
        EXPECT_EQ(Record(i), last) << i;
    }
}

TEST_F(PinballRound, AMalformedDrawIsIgnoredAndTheNextProperOneCounts) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Bet(1, 1);
    // In turn: no number at all, a result other than 1 or 2, no result, and a round below 1.
    for (const char* malformed : {"abc", "1_3", "7", "0_1"}) {
        On(1, [malformed] { Game::PinballMode::SetPinballResult(malformed); });
        RunFor(0.3);
    }
    // A proper draw would have been settled by now, and the first real one is still to come.
    RunFor(5.5);
    EXPECT_EQ(Stock(1), Game::StartingPinballs);
    EXPECT_EQ(Window(1)->ruleTips->text, "");
    const auto draws = RecordDraws(10);
    ASSERT_EQ(draws[1].size(), 1u);
    // The malformed texts did not advance the master's count.
    EXPECT_EQ(draws[1][0].round, 1);
    RunFor(5.5);
    EXPECT_EQ(Stock(1), draws[1][0].result == 1 ? 11 : 9);
}

TEST_F(PinballRound, WhenTheMasterLeavesTheNextMasterGoesOnCountingTheDraws) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(0.5);
    // Bets too small to empty a stock in four draws.
    Bet(1, 2);
    Bet(2, 1);
    const auto before = RecordDraws(21);
    // These two draws fall at 10 and 20 seconds, so the next master has to go on with number 3.
    ASSERT_EQ(before[1].size(), 2u);
    Leave(0);
    const auto after = RecordDraws(26, 1);
    ASSERT_GE(after[1].size(), 2u);
    EXPECT_EQ(after[1][0].round, 3);
    EXPECT_EQ(after[1][1].round, 4);
    EXPECT_EQ(after[2], after[1]);
    int expected1 = Game::StartingPinballs, expected2 = Game::StartingPinballs;
    // Client 1's draws serve for both bettors. Here the bet of 2 wins on result 2 and the bet of 1
    // on result 1.
    for (const auto* draws : {&before[1], &after[1]})
        for (const PinballDraw& draw : *draws) {
            expected1 += draw.result == 2 ? 2 : -2;
            expected2 += draw.result == 1 ? 1 : -1;
        }
    // Lets the last recorded draw settle before the stocks are compared.
    RunFor(5.5);
    EXPECT_EQ(Stock(1), expected1);
    EXPECT_EQ(Stock(2), expected2);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
