// Catch hat through whole clients: the hats the master keeps in play, steals it grants, what it
// refuses, and the round's ends.
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "game/modes/catch_hat/catch_hat_mode.h"
#include "game/modes/catch_hat/catch_hat_mode_manager.h"
#include "game/modes/catch_hat/catch_hat_mode_window.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_view.h"
#include "scenes/catch_hat/catch_hat_scene.h"
#include "scenes/shared/arena_pieces.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::CatchHatModeManager;
using Game::RoundState;
constexpr int kHat = CatchHatModeManager::EffectId;

// A weak reference that has expired, or was never set, counts as not shown.
bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class CatchHatRound : public ArenaRoom {
protected:
    void Start(int clients) { ArenaRoom::Start(Game::GameMode::CatchHat, clients); }
    CatchHatModeManager* Manager(int i) { return On(i, [] { return *CatchHatModeManager::Instance; }); }
    Game::CatchHatModeWindow* Window(int i) { return On(i, [] { return *Game::CatchHatModeWindow::mInstance; }); }
    // Compares against `wears` on each viewer still in the room. While a switch is travelling some
    // viewers show the hat and others don't, so the call is false for both true and false; asking
    // for false is therefore stricter than expecting true to fail.
    bool WearsEverywhere(int owner, bool wears) {
        for (int viewer = 0; viewer < Clients(); ++viewer)
            if (InRoom(viewer) && Marker(viewer, owner, kHat) != wears) return false;
        return true;
    }
    /// Living wearers client `viewer` sees.
    int LivingWearersSeenBy(int viewer) {
        // One client's view only, so it can be checked in the middle of a change, when the clients
        // need not agree yet.
        int wearers = 0;
        for (int owner = 0; owner < Clients(); ++owner)
            wearers += InRoom(owner) && Marker(viewer, owner, kHat) && !Dead(viewer, owner);
        return wearers;
    }
    // Client indices in ascending order. A hat counts only when every viewer in the room shows it,
    // so one that is still changing heads is in nobody's name. Deaths are not looked at here.
    std::vector<int> Wearers() {
        std::vector<int> wearers;
        for (int owner = 0; owner < Clients(); ++owner)
            if (WearsEverywhere(owner, true)) wearers.push_back(owner);
        return wearers;
    }
    /// Runs until every client in the room sees `count` living wearers, and the same ones.
    bool RunUntilHats(size_t count) {
        return RunUntil([&] { return Wearers().size() == count; }, 5);
    }
    // Returns the lowest client index at or above `from` that is not in the list. With wearers {1}
    // it gives 0, and from 1 it gives 2. It returns -1 when there is none; the tests use the
    // result as an index, so they need more clients than wearers.
    int FirstWithout(const std::vector<int>& wearers, int from = 0) {
        for (int i = from; i < Clients(); ++i)
            if (std::find(wearers.begin(), wearers.end(), i) == wearers.end()) return i;
        return -1;
    }
    /// Client `thief` stands just behind `victim`, facing it.
    void StandBehind(int thief, int victim) {
        // The offset runs along world z whatever way the victim looks: a victim at z 5 puts the
        // thief at z 3.8.
        const vorrel::Vector3 at = Local(victim)->transform().Position();
        Place(thief, {at.x, at.y, at.z - 1.2f}, 0);
    }
    /// Past the fresh wearer's lock, the thief just behind it.
    void ReadyToSteal(int thief, int wearer) {
        // The wait starts when the test has seen the hat, which is no earlier than the moment it
        // was given, so the whole lock has passed. The second wait lets the new position reach the
        // other clients before anyone attacks.
        RunFor(CatchHatModeManager::HatLockTime + 0.2);
        StandBehind(thief, wearer);
        RunFor(0.2);
    }
    // Sends the request straight to the master without the attack button, so the checks behind the
    // button cannot stop it and the master's answer alone is tested. The victim is named by actor
    // number, not by client index.
    void AskForHat(int sender, int victim) {
        const int victimId = Actor(victim);
        On(sender, [&] {
            vorrel::GameObject* manager = vorrel::FindByName("CatchHatModeManager");
            manager->Get<vorrel::net::NetView>()->RPC("RPC_StealHat", vorrel::net::RpcTarget::MasterClient, victimId);
        });
    }
};

TEST_F(CatchHatRound, EightPlayersKeepTwoHatsThroughAStealThatCrossesATopUp) {
    Start(8);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // Asked of client 3, which is not the master, so the number of hats must be known beyond the
    // master.
    EXPECT_EQ(Manager(3)->MinPlayer, 2);
    ASSERT_TRUE(RunUntilHats(2));
    const std::vector<int> wearers = Wearers();
    const int thief = FirstWithout(wearers);
    RunFor(CatchHatModeManager::HatLockTime + 0.2);
    // One wearer falls off while the other is robbed: the master replaces the fallen one's hat
    // as the steal goes through.
    StandBehind(thief, wearers[1]);
    RunFor(0.2);
    // Three units past the half width, there is no arena under the wearer and it falls.
    Place(wearers[0], {CatchHatArena::HalfWidth + 3, 0.5f, CatchHatArena::Centre.z});
    ASSERT_TRUE(Tap(thief, kAttackButtonName));
    bool stolen = false;
    for (int frame = 0; frame < 60; ++frame) {
        RunFor(0.05);
        // Sixty steps of 0.05 s watch three seconds from each client's side. A third hat that
        // showed only briefly would be missed by a check at the end. The bound is "at most",
        // because a fallen wearer's hat may be gone before its replacement arrives.
        for (int viewer = 0; viewer < Clients(); ++viewer) ASSERT_LE(LivingWearersSeenBy(viewer), 2) << "frame " << frame;
        // Remembers that the steal was seen on all clients, whatever happens to the hat in later
        // frames.
        stolen = stolen || WearsEverywhere(thief, true);
    }
    EXPECT_TRUE(stolen);
    EXPECT_TRUE(WearsEverywhere(wearers[1], false));
    EXPECT_TRUE(Dead(thief, wearers[0]));
    ASSERT_TRUE(RunUntilHats(2));
    for (int viewer = 0; viewer < Clients(); ++viewer) EXPECT_EQ(LivingWearersSeenBy(viewer), 2);
}

TEST_F(CatchHatRound, TheRobbedPlayerTakesTheHatBackOnlyOnceItsLockIsOver) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilHats(1));
    const int wearer = Wearers().front();
    const int thief = FirstWithout({wearer});
    ReadyToSteal(thief, wearer);
    ASSERT_TRUE(Tap(thief, kAttackButtonName));
    ASSERT_TRUE(RunUntil([&] { return WearsEverywhere(thief, true) && WearsEverywhere(wearer, false); }, 2));
    // An attack by a wearer steals nothing: the thief keeps its hat and nobody gets a second one.
    StandBehind(wearer, thief);
    RunFor(0.2);
    // The player just robbed is in place but still locked. The result of the tap below is not
    // checked; what matters is that the hat stays where it is 0.6 s later.
    EXPECT_FALSE(Manager(wearer)->CanAttack());
    Tap(wearer, kAttackButtonName);
    RunFor(0.6);
    EXPECT_TRUE(WearsEverywhere(thief, true));
    ASSERT_TRUE(RunUntil([&] { return Manager(wearer)->CanAttack(); }, 2));
    // Takes up the position again, since the wait for the lock may have changed where the two
    // stand.
    StandBehind(wearer, thief);
    RunFor(0.1);
    ASSERT_TRUE(Tap(wearer, kAttackButtonName));
    ASSERT_TRUE(RunUntil([&] { return WearsEverywhere(wearer, true) && WearsEverywhere(thief, false); }, 2));
    EXPECT_EQ(Wearers().size(), 1u);
}

TEST_F(CatchHatRound, TheMasterGrantsNoStealAndNoClientAHatThatTheRulesRefuse) {
    Start(4);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilHats(1));
    const int wearer = Wearers().front();
    // Two different players without the hat. With wearer 0 they are 1 and 2; with wearer 1 they
    // are 0 and 2. `near` is always the lower index, which the choice of forger below relies on.
    const int near = FirstWithout({wearer});
    const int far = FirstWithout({wearer}, near + 1);
    RunFor(CatchHatModeManager::HatLockTime + 0.2);
    // Puts the four in a row 0.8 apart, at x -1.2, -0.4, 0.4 and 1.2. The next line then moves
    // `far` to x 12, at least 10.8 from everybody else.
    for (int i = 0; i < Clients(); ++i) Place(i, {static_cast<float>(i) * 0.8f - 1.2f, 0.1f, CatchHatArena::Centre.z});
    Place(far, {12, 0.1f, CatchHatArena::Centre.z});
    RunFor(0.5);
    struct Forgery {
        const char* what;
        int sender, victim;
    };
    const Forgery requests[] = {
        {"a victim without a hat", near, far},
        {"a thief out of reach", far, wearer},
        {"a thief that wears a hat", wearer, near},
        {"a steal from oneself", wearer, wearer},
    };
    for (const Forgery& request : requests) {
        SCOPED_TRACE(request.what);
        AskForHat(request.sender, request.victim);
        RunFor(0.5);
        // Comparing the whole list catches both a second hat handed out and the wearer losing its
        // own.
        EXPECT_EQ(Wearers(), std::vector<int>{wearer});
    }
    // The forger must not be client 0, the master, whose switches are genuine. If `near` is 0 then
    // `far` is higher; otherwise `near` itself will do.
    const int forger = near == 0 ? far : near;
    On(forger, [&] {
        // Two false switches sent past the master: one gives the forger a hat, the other takes the
        // wearer's away.
        Game::SendMarkerSwitch(*Local(forger), kHat, true);
        Game::SendMarkerSwitch(*CopyOf(forger, wearer), kHat, false);
    });
    RunFor(0.5);
    for (int viewer = 0; viewer < Clients(); ++viewer) {
        // The forger's own screen is left out, as only what the others believe is tested.
        if (viewer == forger) continue;
        EXPECT_FALSE(Marker(viewer, forger, kHat));
        EXPECT_TRUE(Marker(viewer, wearer, kHat));
    }
}

TEST_F(CatchHatRound, AStealThatReachesTheMasterAfterItEndedTheRoundChangesNoResult) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilHats(1));
    const int wearer = Wearers().front();
    const int thief = FirstWithout({wearer});
    ReadyToSteal(thief, wearer);
    // The request is on its way as the master ends the round; it reaches the master before the
    // relay has brought the master's own round over back.
    AskForHat(thief, wearer);
    // Long enough for the request to leave the thief, short enough that the master has not yet
    // handled it.
    RunFor(0.05);
    On(0, [&] { Manager(0)->SetCurState(RoundState::RoundOver); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 2));
    RunFor(0.5);
    EXPECT_TRUE(WearsEverywhere(wearer, true));
    EXPECT_TRUE(WearsEverywhere(thief, false));
    EXPECT_TRUE(Shown(Window(wearer)->winNode));
    EXPECT_TRUE(Shown(Window(thief)->failNode));
}

TEST_F(CatchHatRound, WhenNoMorePlayersAreAliveThanHatsTheRoundEndsAtOnce) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    RunFor(0.5);
    Place(1, {CatchHatArena::HalfWidth + 3, 0.5f, CatchHatArena::Centre.z});
    // Judged on client 0, the master, whose count of the living decides whether the round goes on.
    ASSERT_TRUE(RunUntil([&] { return Dead(0, 1); }, 5));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 10));
    RunFor(0.5);
    // One player alive and one hat: the survivor must end up with it, whoever wore it before the
    // fall.
    EXPECT_TRUE(WearsEverywhere(0, true));
    EXPECT_TRUE(Shown(Window(0)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
}

TEST_F(CatchHatRound, WhenTheMasterLeavesTheNewMasterKeepsTheHatsAndEverybodyAgreesWhoWon) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilHats(1));
    Leave(0);
    // Either of the remaining clients may take over, so the test does not assume which.
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient() || Net(2).IsMasterClient(); }, 5));
    // Whoever wore the hat, one of the two left wears it once the new master has looked.
    ASSERT_TRUE(RunUntil([&] { return Wearers().size() == 1 && Wearers().front() != 0; }, 5));
    const int wearer = Wearers().front();
    // Two living players are more than one hat, so nothing cuts this round short and the limit has
    // to cover its full length.
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 95));
    RunFor(0.5);
    EXPECT_TRUE(Shown(Window(wearer)->winNode));
    // The two left are clients 1 and 2, so 3 minus the wearer is the other one.
    EXPECT_TRUE(Shown(Window(3 - wearer)->failNode));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
