// Change body through whole clients: the master's split, the disguises and the finders' late
// entry, who may kill whom, the strike in front of a finder, and the master's verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/modes/change_body/change_body_mode.h"
#include "game/modes/change_body/change_body_mode_manager.h"
#include "game/modes/change_body/change_body_mode_window.h"
#include "mode_room_fixture.h"
#include "net/client/net_view.h"
#include "scenes/change_body/change_body_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::ChangeBodyManage;
using Game::CharacterState;
using Game::RoundState;
using vorrel::Vector3;

// Tests call Split or SplitAndRun first; `changers` and `finders` are empty until then. Both hold
// client indices in ascending order and are appended to, so one split per test.
class ChangeBodyRound : public ModeRoom {
protected:
    /// `clients` players wait for the split and get it.
    void Split(int clients, double frameTime = 0.05) {
        Start(Game::GameMode::ChangeBody, clients, frameTime);
        StartCountdown();
        // Team 0 means not assigned yet. Each client is asked about its own character, so the wait
        // ends only when the last one has its team. A failed assertion here leaves this helper but
        // not the calling test, which would go on with empty lists.
        ASSERT_TRUE(RunUntil(
            [&] {
                for (int i = 0; i < Clients(); ++i)
                    if (Local(i)->team == 0) return false;
                return true;
            },
            15));
        for (int i = 0; i < Clients(); ++i) (Local(i)->team == Game::kChangerTeam ? changers : finders).push_back(i);
    }
    void SplitAndRun(int clients) {
        Split(clients);
        ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 25));
        // Everybody is in the arena by now.
        RunFor(1);
    }
    ChangeBodyManage* Manager(int i) { return On(i, [] { return *ChangeBodyManage::mInstance; }); }
    Game::ChangeBodyModeWindow* Window(int i) { return On(i, [] { return *Game::ChangeBodyModeWindow::mInstance; }); }
    // Looks at z alone, with 5 units of slack before the arena's near edge; players still waiting
    // outside stand further back than that.
    bool InArena(int i) { return Local(i)->transform().Position().z > ChangeBodyArena::MinZ - 5; }
    // Moves the character on its owner's client. The other clients learn of it over the network,
    // so the tests run for a moment before they rely on the distance.
    void Place(int i, Vector3 at) {
        On(i, [&] { Local(i)->transform().SetPosition(at); });
    }
    /// Client `sender` tells every client that client `victim` has been found.
    void SendFound(int sender, int victim) {
        // The call goes out on the sender's own copy of the victim, so any client can make the
        // claim and the receivers have to judge it.
        Game::Character* copy = CopyOf(sender, victim);
        On(sender, [&] { copy->netViewProcessor->RPC("RPC_PlayerDead", vorrel::net::RpcTarget::All); });
    }
    bool DeadEverywhere(int owner) {
        for (int viewer = 0; viewer < Clients(); ++viewer)
            if (Net(viewer).InRoom() && CopyOf(viewer, owner)->characterState() != CharacterState::Dead) return false;
        return true;
    }
    /// The shape client `viewer` sees client `owner` disguised as, with its body; -1 for none.
    int ShapeSeen(int viewer, int owner, vorrel::GameObject** body = nullptr) {
        // Only an active child whose name belongs to a shape counts; other children of the skin
        // root are passed over. `body` is written only when a shape is found, so callers start it
        // at null.
        vorrel::Transform* skin = CopyOf(viewer, owner)->SkinRoot;
        for (int c = 0; c < skin->ChildCount(); ++c) {
            vorrel::GameObject& child = skin->Child(c)->Owner();
            if (child.ActiveSelf() && ChangeBodyArena::ShapeOf(child.name) >= 0) {
                if (body) *body = &child;
                return ChangeBodyArena::ShapeOf(child.name);
            }
        }
        return -1;
    }
    bool Won(int i) { return Window(i)->winNode->ActiveSelf(); }
    bool Lost(int i) { return Window(i)->failNode->ActiveSelf(); }

    std::vector<int> changers, finders;
};

TEST_F(ChangeBodyRound, ChangersTakeTheirBodiesInTheArenaAndFindersFollowTwentySecondsAfterTheSplit) {
    Split(4);
    // Taken when the last client has its team, slightly after the master's split, which the 0.2 s
    // tolerance below allows for.
    const double splitAt = Sim().Now();
    ASSERT_EQ(changers.size(), 3u);
    ASSERT_EQ(finders.size(), 1u);
    RunFor(0.5);
    for (int viewer = 0; viewer < Clients(); ++viewer)
        for (int owner = 0; owner < Clients(); ++owner)
            EXPECT_EQ(CopyOf(viewer, owner)->team, Local(owner)->team) << "every client holds the same split";
    for (int changer : changers) {
        EXPECT_TRUE(InArena(changer));
        const int shape = ShapeSeen(changer, changer);
        ASSERT_GE(shape, 0);
        for (int viewer = 0; viewer < Clients(); ++viewer) {
            vorrel::GameObject* body = nullptr;
            // `shape` is already known to be 0 or more, so equality also means a body was found
            // and the pointer below is not null.
            ASSERT_EQ(ShapeSeen(viewer, changer, &body), shape);
            auto* box = body->GetInChildren<vorrel::BoxCollider>(true);
            // The owner walks inside its body; everybody else bumps into it.
            EXPECT_EQ(box->Enabled(), viewer != changer);
            EXPECT_FALSE(box->isTrigger());
        }
    }
    const int finder = finders.front();
    EXPECT_FALSE(InArena(finder));
    EXPECT_EQ(ShapeSeen(finder, finder), -1);
    EXPECT_FALSE(Manager(finder)->attackButton->ActiveSelf());
    // The limit leaves room beyond the twenty seconds; the check after it measures the exact
    // delay.
    ASSERT_TRUE(RunUntil([&] { return InArena(finder); }, 25));
    EXPECT_NEAR(Sim().Now() - splitAt, ChangeBodyManage::FinderDelay, 0.2);
    EXPECT_TRUE(Manager(finder)->attackButton->ActiveSelf());

    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 5));
    RunFor(0.2);
    // Name tags must be off for everybody on every client, as a tag would give a disguised changer
    // away.
    for (int viewer = 0; viewer < Clients(); ++viewer)
        for (int owner = 0; owner < Clients(); ++owner) EXPECT_FALSE(CopyOf(viewer, owner)->Hud->gameObject().ActiveSelf());
}

TEST_F(ChangeBodyRound, AKillCountsOnlyFromALivingFinderWithinReachWhileTheRoundRuns) {
    Split(4);
    const int finder = finders.front(), victim = changers[0], other = changers[1];
    // The finder stands 3 units inside the near edge with the victim 1.5 ahead of it. The other
    // changer is 1 unit beside the victim, about 1.8 from the finder.
    const Vector3 spot{0, 0, ChangeBodyArena::MinZ + 3};
    Place(finder, spot);
    Place(victim, spot + Vector3{0, 0, 1.5f});
    Place(other, spot + Vector3{1, 0, 1.5f});
    RunFor(0.5);
    // Sender and distance are right here, so the claim can fail only because the round is not
    // running yet.
    SendFound(finder, victim);
    RunFor(0.5);
    EXPECT_FALSE(DeadEverywhere(victim)) << "before the round runs";
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning, 25));
    ASSERT_TRUE(RunUntil([&] { return Manager(finder)->attackButton->ActiveSelf(); }, 2)) << "the finder has come in";
    // Everybody is placed again, since the finder has been moved into the arena meanwhile. Now it
    // is about 8.1 from the victim: 8 to the side and 1.5 along z.
    Place(finder, spot + Vector3{-8, 0, 0});
    Place(victim, spot + Vector3{0, 0, 1.5f});
    Place(other, spot + Vector3{1, 0, 1.5f});
    RunFor(0.5);
    // Each claim breaks one rule. The changer is 1 unit from the victim but on the wrong team; the
    // finder is on the right team but too far away.
    SendFound(other, victim);
    SendFound(finder, victim);
    RunFor(0.5);
    EXPECT_NE(Local(victim)->characterState(), CharacterState::Dead) << "from a changer, and from a finder out of reach";
    Place(finder, spot);
    RunFor(0.5);
    // The same call as the two refused ones, now with all conditions met. Its success shows that
    // the earlier refusals came from the rules and not from a call that never arrived.
    SendFound(finder, victim);
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(victim); }, 2));
    EXPECT_TRUE(Lost(victim));
    EXPECT_NE(Local(other)->characterState(), CharacterState::Dead);
}

TEST_F(ChangeBodyRound, AFinderStrikesTheChangerInFrontOfItButNotOneBehind) {
    SplitAndRun(4);
    const int finder = finders.front(), ahead = changers[0], behind = changers[1];
    const Vector3 spot{0, 0, ChangeBodyArena::MinZ + 3};
    Place(finder, spot);
    // Both changers are 1.2 from the finder, so distance cannot tell them apart and only the
    // direction decides.
    Place(behind, spot + Vector3{0, 0, -1.2f});
    Place(ahead, spot + Vector3{0, 0, 1.2f});
    // The unrotated model looks along +z, towards `ahead`.
    On(finder, [&] { Local(finder)->ModelRoot->SetRotation(vorrel::Quaternion::Identity()); });
    RunFor(0.5);
    // Goes through the real button instead of SendFound, so the finder's own choice of target is
    // tested.
    vorrel::Button* strike = Manager(finder)->attackButton->Get<vorrel::Button>();
    EXPECT_TRUE(On(finder, [&] { return strike->Click(); }));
    EXPECT_FALSE(Manager(finder)->CanAttack()) << "one strike a second";
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(ahead); }, 2));
    // A further second gives a wrong second kill time to show.
    RunFor(1);
    EXPECT_NE(Local(behind)->characterState(), CharacterState::Dead);
}

TEST_F(ChangeBodyRound, WhenEveryChangerIsFoundTheFindersWinOnEveryClient) {
    SplitAndRun(4);
    const int finder = finders.front();
    const Vector3 spot{0, 0, ChangeBodyArena::MinZ + 3};
    for (int changer : changers) {
        Place(finder, spot);
        Place(changer, spot + Vector3{0, 0, 1.5f});
        // The new positions must arrive before the claim, or it would be judged on the old
        // distance.
        RunFor(0.5);
        SendFound(finder, changer);
        ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(changer); }, 2));
    }
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 2));
    RunFor(0.5);
    // Client 0 is asked for the winning team; the windows below show that each player got the
    // matching result.
    EXPECT_EQ(On(0, [] { return Game::ChangeBodyMode::WinningTeam(); }), Game::kFinderTeam);
    EXPECT_TRUE(Won(finder));
    EXPECT_TRUE(Local(finder)->isPass);
    for (int changer : changers) EXPECT_TRUE(Lost(changer));
}

TEST_F(ChangeBodyRound, WhenTheFindersAreOutTheChangersStillStandingWin) {
    SplitAndRun(4);
    const int finder = finders.front();
    // The two stand 1.5 apart, the same distance as in the accepted claims above.
    Place(changers[1], {0, 0, ChangeBodyArena::MinZ + 3});
    Place(finder, {0, 0, ChangeBodyArena::MinZ + 4.5f});
    RunFor(0.5);
    SendFound(finder, changers[1]);
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(changers[1]); }, 2));
    // The finder falls out of the arena.
    Place(finder, {0, -20, ChangeBodyArena::MinZ + 3});
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    RunFor(0.5);
    EXPECT_TRUE(Lost(finder));
    EXPECT_TRUE(Lost(changers[1])) << "a changer found during the round stays out";
    EXPECT_TRUE(Won(changers[0]));
    EXPECT_TRUE(Won(changers[2]));
}

TEST_F(ChangeBodyRound, APlayerAloneIsTheOnlyChangerAndWins) {
    Split(1);
    // There is no finder in this room, so `finders` stays empty and must not be read.
    ASSERT_EQ(changers.size(), 1u);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 30));
    RunFor(0.5);
    EXPECT_TRUE(Won(0));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
