// Tug of war through whole clients: the master's split and the lines on the platform, the
// batches of points and the master's test of them, the platform and the labels following the
// score, the end of the round and the fall of the losing side, and a master who leaves.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/core/property_keys.h"
#include "game/modes/tug_of_war/tug_of_war_mode.h"
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"
#include "game/modes/tug_of_war/tug_of_war_mode_window.h"
#include "game/ui/localization/language_setting.h"
#include "mode_room_fixture.h"
#include "net/client/net_view.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::CharacterState;
using Game::RoundState;
using Game::TugofWarMode;
using Game::TugofWarModeManager;
using Keys = Client::Net::Extension::RoomPropertyType;

// Drives tug of war rounds without real targets: tests feed taps, batches or totals straight in
// and read the results on each client. Enter stops once the sides are known, EnterAndRun once
// points count; a test picks by whether it needs the time before the round runs.
class TugofWarRound : public ModeRoom {
protected:
    /// `clients` players enter the arena and take their places. The tests score by hand: no
    /// target appears.
    void Enter(int clients, double frameTime = 0.05) {
        Start(Game::GameMode::TugofWar, clients, frameTime);
        // Emptied before the countdown starts, so that no target can appear and add points the
        // test did not ask for.
        for (int i = 0; i < clients; ++i) Manager(i)->circlePrefab = {};
        StartCountdown();
        ASSERT_TRUE(RunUntil(
            [&] {
                // Team 0 means that the split has not reached this client yet. Side() gives 1 or 2
                // only after this wait.
                for (int i = 0; i < Clients(); ++i)
                    if (Manager(i)->team == 0) return false;
                return true;
            },
            15));
    }
    void EnterAndRun(int clients) {
        Enter(clients);
        ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 10));
    }
    // The instance is looked up inside On because each client has its own; the pointer can then be
    // read from the test.
    TugofWarModeManager* Manager(int i) { return On(i, [] { return *TugofWarModeManager::Instance; }); }
    Game::TugofWarModeWindow* Window(int i) { return On(i, [] { return *Game::TugofWarModeWindow::mInstance; }); }
    int Side(int i) { return Manager(i)->team; }
    // Gives the total as this viewer knows it, which may lag behind the master's until the change
    // arrives.
    int Total(int viewer, int side) {
        return On(viewer, [side] { return side == 1 ? TugofWarMode::Team1Hp() : TugofWarMode::Team2Hp(); });
    }
    /// A client of each side.
    int OnSide(int side) {
        for (int i = 0; i < Clients(); ++i)
            if (Side(i) == side) return i;
        return -1;
    }
    // Ends targets directly on client i's manager, as hits or as misses, so the client's own
    // batching decides when points are sent.
    void Taps(int i, int count, bool tapped = true) {
        On(i, [&] {
            for (int n = 0; n < count; ++n) Manager(i)->TargetEnded(tapped, Game::TapPoints::Hit);
        });
    }
    // Skips that batching and sends any team and amount, including ones a client could not have
    // earned.
    void Send(int i, int team, int points) {
        On(i, [&] { Game::GameManager::Instance->SendTugogWarModePointChange(team, points); });
    }
    /// The master writes the totals, as its own sums would.
    void SetTotals(int team1, int team2) {
        // The master is looked up on each call, since it can change. The wait ends when the last
        // client sees both totals.
        const int master = Master();
        On(master, [&] { Net(master).CurrentRoom()->SetCustomProperties({{Keys::TugofWarTeam1Hp, team1}, {Keys::TugofWarTeam2Hp, team2}}); });
        ASSERT_TRUE(RunUntil([&] { return Total(Clients() - 1, 1) == team1 && Total(Clients() - 1, 2) == team2; }, 2));
    }
    bool TotalsStay(int team1, int team2, double seconds) {
        // The totals are compared once, after the wait, so the time must be long enough for a
        // wrong change to arrive. Clients that have left the room are passed over.
        RunFor(seconds);
        for (int i = 0; i < Clients(); ++i)
            if (Net(i).InRoom() && (Total(i, 1) != team1 || Total(i, 2) != team2)) return false;
        return true;
    }
};

TEST_F(TugofWarRound, TheMasterSplitsTheRoomOnceAndEveryPlayerLinesUpOnItsSide) {
    struct Case {
        int players;
        std::vector<int> team1, team2;
        /// Offsets from the centre of the line by actor number 1, 2, ...
        std::vector<float> lineX;
    };
    // Teams list the higher actor numbers first. With three players actor 3 pulls alone on side 1
    // against actors 2 and 1.
    const std::vector<Case> cases = {{4, {4, 3}, {2, 1}, {12, 11, -11, -12}}, {3, {3}, {2, 1}, {12, 11, -11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players");
        Enter(c.players);
        for (int i = 0; i < Clients(); ++i) {
            const Game::TugofWarTeams& teams = Manager(i)->teams;
            EXPECT_EQ(teams.team1, c.team1);
            EXPECT_EQ(teams.team2, c.team2);
            const int actor = Actor(i);
            // The lower half of the actor numbers, rounded up, is side 2. For three players the
            // limit is 1 + 1 = 2, so only actor 3 is on side 1; for four it is 2 + 0 = 2, so
            // actors 3 and 4 are.
            const int side = actor > c.players / 2 + c.players % 2 ? 1 : 2;
            EXPECT_EQ(Side(i), teams.TeamOf(actor));
            const vorrel::Vector3 at = Local(i)->transform().Position() - Manager(i)->CenterPos;
            // Actor numbers start at 1, the offsets at index 0. Side 1 stands at negative x and
            // side 2 at positive x.
            EXPECT_NEAR(at.x, c.lineX[static_cast<size_t>(actor - 1)], 0.05f) << "actor " << actor;
            EXPECT_NEAR(at.z, side == 1 ? 0.3f : -0.3f, 0.05f);
            // The two yaws are half a turn apart, so the sides face opposite ways.
            EXPECT_NEAR(Local(i)->ModelRoot->LocalEulerAngles().y, side == 1 ? 90 : 270, 0.1f);
            On(i, [] { ASSERT_NE(vorrel::Camera::Main(), nullptr); EXPECT_EQ(vorrel::Camera::Main()->gameObject().name, "TugofWarCamera"); });
            EXPECT_FALSE(Window(i)->touchPad->ActiveSelf());
            EXPECT_TRUE(Manager(i)->scoreRect->ActiveSelf());
        }
        // Ends this room so that the next case starts from a fresh one. The test framework calls
        // TearDown again after the test, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(TugofWarRound, PointsGoToTheMasterInBatchesAndOnlyTheMasterAddsThemUp) {
    EnterAndRun(3);
    const int player = 1, side = Side(player);
    // A hit is worth 8 points here: 12 x 8 = 96 is held back, and the thirteenth makes 104, which
    // is sent and empties the local count.
    Taps(player, 12);
    EXPECT_EQ(Manager(player)->curPonit(), 96);
    EXPECT_TRUE(TotalsStay(1000, 1000, 0.5)) << "96 points stay local";
    Taps(player, 1);
    EXPECT_EQ(Manager(player)->curPonit(), 0);
    ASSERT_TRUE(RunUntil([&] { return Total(0, side) == 1104 && Total(2, side) == 1104; }, 2));
    // A miss costs 5 points, so ten make -50 and the total falls from 1104 to 1054.
    Taps(player, 10, false);
    EXPECT_EQ(Manager(player)->curPonit(), 0);
    ASSERT_TRUE(RunUntil([&] { return Total(0, side) == 1054 && Total(2, side) == 1054; }, 2)) << "ten misses send -50";

    // Batches that reach the master together all count; one sent to every client counts once.
    On(player, [&] {
        // All four sends leave in one step. A master that overwrote the total instead of adding
        // would lose some: 1054 + 312 + 100 = 1466 needs each of them.
        for (int batch = 0; batch < 3; ++batch) Game::GameManager::Instance->SendTugogWarModePointChange(side, 104);
        // This call reaches all three clients. If each added it, the total would rise by 300
        // instead of 100.
        Game::GameManager::Instance->gameNetView->RPC("OnTugogWarModePointChange", vorrel::net::RpcTarget::All, side, 100);
    });
    ASSERT_TRUE(RunUntil([&] { return Total(2, side) == 1054 + 3 * 104 + 100; }, 2));
    EXPECT_TRUE(TotalsStay(side == 1 ? 1466 : 1000, side == 1 ? 1000 : 1466, 0.5));
}

TEST_F(TugofWarRound, TheMasterCountsOnlyBatchesTheSenderCouldHaveEarnedForItsOwnSide) {
    // Enter rather than EnterAndRun, because the first batch must arrive before the round is
    // running.
    Enter(3);
    const int player = 1;
    // Turns 1 into 2 and 2 into 1.
    const int own = Side(player), other = 3 - own;
    Send(player, own, 104);
    EXPECT_TRUE(TotalsStay(1000, 1000, 0.5)) << "before the round runs";
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 10));
    struct Forged {
        int team, points;
    };
    // Each entry breaks a rule: an amount too large for either side, a fair amount for the other
    // side, one point above the largest batch of 115, a loss beyond ten misses, and a team that
    // does not exist.
    for (const Forged& forged : std::vector<Forged>{{other, 10000}, {own, 10000}, {other, 104}, {own, 116}, {own, -60}, {7, 104}})
        Send(player, forged.team, forged.points);
    EXPECT_TRUE(TotalsStay(1000, 1000, 0.5));
    // The largest batch itself still counts, so the limit is inclusive: 1000 + 115 = 1115.
    Send(player, own, Game::TapPoints::MostInBatch);
    ASSERT_TRUE(RunUntil([&] { return Total(player, own) == 1000 + Game::TapPoints::MostInBatch; }, 2));

    // A player the master's split left out pulls for nobody.
    const int master = Master();
    // Emptied on the master alone, whose split decides. The same 104 points would have counted a
    // moment ago; now the total stays at 1115.
    On(master, [&] { Manager(master)->teams = {}; });
    Send(player, own, 104);
    EXPECT_TRUE(TotalsStay(own == 1 ? 1115 : 1000, own == 1 ? 1000 : 1115, 0.5));
}

TEST_F(TugofWarRound, OnlyTheMastersSplitCountsAndTheTotalsNeverOverflow) {
    Enter(2);
    // A copy, not a reference, so that a split wrongly taken over by the manager would show up as
    // a difference.
    const Game::TugofWarTeams split = Manager(0)->teams;
    // Another player's split, sent before and after the master's, changes nobody's side.
    On(1, [&] {
        TugofWarModeManager::Instance->Get<vorrel::net::NetView>()->RPC(
            "RPC_TugofWarTeams", vorrel::net::RpcTarget::All, vorrel::net::IntArray{1, 2}, vorrel::net::IntArray{});
    });
    RunFor(0.5);
    for (int i = 0; i < Clients(); ++i) {
        EXPECT_EQ(Manager(i)->teams.team1, split.team1);
        EXPECT_EQ(Manager(i)->teams.team2, split.team2);
    }
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 10));
    const int most = std::numeric_limits<int>::max();
    const int player = 1, side = Side(player);
    // One batch of 115 would already pass the limit by 15, and the second is sent on top. Both
    // sides start equal, so the lead stays near 100, far below the 500 that ends a round.
    SetTotals(most - 100, most - 100);
    for (int batch = 0; batch < 2; ++batch) Send(player, side, Game::TapPoints::MostInBatch);
    ASSERT_TRUE(RunUntil([&] { return Total(0, side) == most; }, 2)) << "the total stops at the largest int";
}

TEST_F(TugofWarRound, ThePlatformAndTheLabelsFollowTheTotalsAndCarryThePlayers) {
    EnterAndRun(2);
    std::vector<vorrel::Vector3> before;
    for (int i = 0; i < Clients(); ++i) before.push_back(Local(i)->transform().Position());
    SetTotals(1000, 1100);
    RunFor(2);
    for (int i = 0; i < Clients(); ++i) {
        SCOPED_TRACE("side " + std::to_string(Side(i)));
        const vorrel::Transform* platform = Manager(i)->platform;
        // A lead of 100 points moves the platform by one unit.
        EXPECT_NEAR(platform->LocalPosition().x, -1, 0.02f);
        // The platform's local x runs towards side 1, so it slides towards side 2, which leads.
        const float slid = platform->Position().x;
        EXPECT_NEAR(slid, 1, 0.02f);
        // The players must have moved as far as the platform, or they would slip along it.
        EXPECT_NEAR(Local(i)->transform().Position().x - before[static_cast<size_t>(i)].x, slid, 0.05f);
        // Shares start at 50 and shift by a tenth of the lead: 100 / 10 = 10 gives 60 to side 2
        // and 40 to side 1.
        const int mine = Side(i) == 1 ? 40 : 60;
        On(i, [&] {
            EXPECT_EQ(Manager(i)->mineTeamScore->text, Game::LanguageSetting::Format("TugofWar_You", mine));
            EXPECT_EQ(Manager(i)->opponentTeamScore->text, Game::LanguageSetting::Format("TugofWar_Opponent", 100 - mine));
        });
        EXPECT_EQ(Local(i)->characterState(), CharacterState::PullRope);
    }
}

TEST_F(TugofWarRound, ALeadOf500EndsTheRoundAndTheLosingSideWalksIntoThePit) {
    EnterAndRun(4);
    // A lead of 499 must not end the round; one more point does.
    SetTotals(1000, 1499);
    RunFor(0.5);
    EXPECT_EQ(StateOf(0), RoundState::RoundRunning);
    SetTotals(1000, 1500);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 2));
    ASSERT_TRUE(RunUntil(
        [&] {
            // Waits until each client sees every player of side 1 dead, not only the fallen
            // players' own clients.
            for (int viewer = 0; viewer < Clients(); ++viewer)
                for (int owner = 0; owner < Clients(); ++owner)
                    if (Side(owner) == 1 && CopyOf(viewer, owner)->characterState() != CharacterState::Dead) return false;
            return true;
        },
        10));
    RunFor(1);
    for (int i = 0; i < Clients(); ++i) {
        SCOPED_TRACE("side " + std::to_string(Side(i)));
        const bool won = Side(i) == 2;
        EXPECT_EQ(Window(i)->winNode->ActiveSelf(), won);
        EXPECT_EQ(Window(i)->failNode->ActiveSelf(), !won);
        if (won) {
            EXPECT_EQ(Local(i)->characterState(), CharacterState::Idle);
            // The winners are still up on the platform, while the losers have dropped to the pit's
            // height or below.
            EXPECT_GT(Local(i)->transform().Position().y, 16);
        } else {
            EXPECT_LE(Local(i)->transform().Position().y, TugofWarModeManager::PitHeight);
        }
        // A lead of 500 shifts the shares by 50, which gives exactly 100 and 0.
        On(i, [&] { EXPECT_EQ(Manager(i)->mineTeamScore->text, Game::LanguageSetting::Format("TugofWar_You", won ? 100 : 0)); });
    }
}

TEST_F(TugofWarRound, EveryClientDoublesItsTapsInTheLastMinuteAndTimeUpEndsAnEvenRoundWithNoWinner) {
    // Longer frames get through the long wait with fewer steps.
    Enter(2, 0.1);
    ASSERT_TRUE(RunUntil([&] { return On(0, [] { return TugofWarMode::ModeState() == RoundState::RoundRunning && TugofWarMode::GameRunningTime() == 61; }); }, 90));
    // At 61 seconds left taps still count once; the doubling comes with 60.
    for (int i = 0; i < Clients(); ++i) EXPECT_EQ(On(i, [] { return *TugofWarModeManager::pointFactor; }), 1);
    ASSERT_TRUE(RunUntil([&] { return On(1, [] { return TugofWarMode::GameRunningTime() == 60; }); }, 2));
    // Gives the change time to reach both clients before their factors are read.
    RunFor(0.3);
    for (int i = 0; i < Clients(); ++i) {
        EXPECT_EQ(On(i, [] { return *TugofWarModeManager::pointFactor; }), 2);
        // Seven taps at 16 make a batch of 112, on either side alike.
        Taps(i, 7);
    }
    // Each client pulls for its own side, so both totals rise by 112 and the round stays even
    // until time is up.
    ASSERT_TRUE(RunUntil([&] { return Total(0, 1) == 1112 && Total(0, 2) == 1112; }, 2));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 70));
    RunFor(1);
    for (int i = 0; i < Clients(); ++i) {
        // With no lead at the end, both clients are shown the failure and none the win.
        EXPECT_TRUE(Window(i)->failNode->ActiveSelf());
        EXPECT_NE(Local(i)->characterState(), CharacterState::Dead) << "nobody is pulled in";
    }
}

TEST_F(TugofWarRound, WhenTheMasterLeavesTheNewMasterCountsOnAndEveryoneReadsTheSameVerdict) {
    EnterAndRun(4);
    ASSERT_EQ(Master(), 0);
    // Copied before client 0 leaves, to compare with what the others still hold afterwards.
    const Game::TugofWarTeams split = Manager(0)->teams;
    On(0, [&] { Net(0).LeaveRoom(); });
    ASSERT_TRUE(RunUntil([&] { return Master() > 0; }, 5));
    const int puller = 1;
    const int side = Side(puller);
    // Five batches make 520, past the lead of 500 that ends the round; four would make only 416.
    for (int batch = 0; batch < 5; ++batch) Send(puller, side, 104);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    // Starts at 1 because client 0 is no longer in the room.
    for (int i = 1; i < Clients(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(Manager(i)->teams.team1, split.team1) << "the split stands";
        EXPECT_EQ(Total(i, side), 1520);
        EXPECT_EQ(Window(i)->winNode->ActiveSelf(), Side(i) == side);
        EXPECT_EQ(Window(i)->failNode->ActiveSelf(), Side(i) != side);
    }
}

}  // namespace
}  // namespace Kavo::Scenes::testing
