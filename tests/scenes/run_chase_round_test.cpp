// Run chase through whole clients: the bomb turns, passes granted by the master, the explosion
// and the round's end, and what the master refuses.
#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "game/modes/run_chase/run_chase_mode.h"
#include "game/modes/run_chase/run_chase_mode_manager.h"
#include "game/modes/run_chase/run_chase_mode_window.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_view.h"
#include "scenes/run_chase/run_chase_scene.h"
#include "scenes/shared/arena_pieces.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::BomberState;
using Game::RoundState;
using Game::RunChaseModeManager;
constexpr int kBomb = RunChaseModeManager::EffectId;
constexpr int kExplosion = RunChaseModeManager::ExplosionEffectId;

bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class RunChaseRound : public ArenaRoom {
protected:
    void Start(int clients) { ArenaRoom::Start(Game::GameMode::RunChase, clients); }
    RunChaseModeManager* Manager(int i) { return On(i, [] { return *RunChaseModeManager::Instance; }); }
    Game::RunChaseModeWindow* Window(int i) { return On(i, [] { return *Game::RunChaseModeWindow::mInstance; }); }
    /// Whether every client in the room agrees that `owner` carries a bomb (or does not).
    bool CarriesEverywhere(int owner, bool carries) {
        for (int viewer = 0; viewer < Clients(); ++viewer)
            if (InRoom(viewer) && Marker(viewer, owner, kBomb) != carries) return false;
        return true;
    }
    /// Bombs client `viewer` sees.
    int BombsSeenBy(int viewer) {
        int bombs = 0;
        for (int owner = 0; owner < Clients(); ++owner) bombs += InRoom(owner) && Marker(viewer, owner, kBomb);
        return bombs;
    }
    /// The master (client 0) hands out bombs as the test wants them, while the bombs burn.
    void GiveBombs(const std::vector<int>& carriers) {
        ASSERT_TRUE(RunUntil([&] { return Manager(0)->bombState == BomberState::CountDown; }, 30));
        On(0, [&] {
            for (int owner = 0; owner < Clients(); ++owner) {
                const bool carries = std::find(carriers.begin(), carriers.end(), owner) != carriers.end();
                Game::SendMarkerSwitch(*CopyOf(0, owner), kBomb, carries);
            }
        });
        for (int owner = 0; owner < Clients(); ++owner) {
            const bool carries = std::find(carriers.begin(), carriers.end(), owner) != carriers.end();
            ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(owner, carries); }, 2));
        }
        // Past the fresh carriers' lock.
        RunFor(RunChaseModeManager::BomberLockTime + 0.2);
    }
    /// Client `attacker` stands in front of `target`, facing it, a metre away.
    void FaceFromBehind(int attacker, int target, float xOffset = 0) {
        const vorrel::Vector3 at = Local(target)->transform().Position();
        Place(attacker, {at.x + xOffset, at.y, at.z - 1.2f}, 0);
    }
    /// Client `sender` asks the master for a pass to `target`, as its hit test would.
    void AskForPass(int sender, int target) {
        const int targetId = Actor(target);
        On(sender, [&] {
            vorrel::GameObject* manager = vorrel::FindByName("RunChaseModeManager");
            manager->Get<vorrel::net::NetView>()->RPC("RPC_PassBomb", vorrel::net::RpcTarget::MasterClient, targetId);
        });
    }
};

TEST_F(RunChaseRound, BombsComeTwoSecondsIntoTheTurnAndKillTheirCarriersTwentyTwoSecondsLater) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    const double running = Client(1).clock.time;
    int carrier = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int owner = 0; owner < 2; ++owner)
                if (CarriesEverywhere(owner, true)) carrier = owner;
            return carrier >= 0;
        },
        5));
    const double bombed = Client(1).clock.time;
    EXPECT_NEAR(bombed - running, 2.0, 0.3);
    EXPECT_EQ(BombsSeenBy(0), 1);
    EXPECT_EQ(BombsSeenBy(1), 1);
    const int other = 1 - carrier;
    ASSERT_TRUE(RunUntil([&] { return Dead(0, carrier) && Dead(1, carrier); }, 25));
    EXPECT_NEAR(Client(1).clock.time - bombed, 22.0, 0.5);
    EXPECT_FALSE(Dead(0, other) || Dead(1, other));
    // The explosion shows on the dead carrier, whose bomb is out of play.
    ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(carrier, false); }, 2));
    EXPECT_TRUE(Marker(other, carrier, kExplosion));
    // The next turn starts with one player alive: the round is over and the survivor has won.
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.5);
    EXPECT_TRUE(Shown(Window(other)->winNode));
    EXPECT_TRUE(Shown(Window(carrier)->failNode));
}

TEST_F(RunChaseRound, AnAttackInFrontPassesTheBombOnceTheCarriersLockIsOver) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    GiveBombs({1});
    FaceFromBehind(1, 2);
    RunFor(0.3);
    ASSERT_TRUE(Tap(1, kAttackButtonName));
    ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(2, true) && CarriesEverywhere(1, false); }, 2));
    // The fresh carrier cannot hand it straight back.
    FaceFromBehind(2, 1);
    RunFor(0.3);
    EXPECT_FALSE(Manager(2)->CanAttack());
    Tap(2, kAttackButtonName);
    RunFor(0.5);
    EXPECT_TRUE(CarriesEverywhere(2, true));
    EXPECT_TRUE(CarriesEverywhere(1, false));
    // Once its lock is over it can.
    ASSERT_TRUE(RunUntil([&] { return Manager(2)->CanAttack(); }, 2));
    ASSERT_TRUE(Tap(2, kAttackButtonName));
    ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(1, true) && CarriesEverywhere(2, false); }, 2));
}

TEST_F(RunChaseRound, TwoCarriersPassingToOnePlayerAtOnceLeaveOneBombOnItAndOneOnACarrier) {
    Start(4);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    GiveBombs({1, 2});
    FaceFromBehind(1, 3, -0.3f);
    FaceFromBehind(2, 3, 0.3f);
    RunFor(0.3);
    ASSERT_TRUE(Tap(1, kAttackButtonName));
    ASSERT_TRUE(Tap(2, kAttackButtonName));
    ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(3, true); }, 2));
    RunFor(1);
    for (int viewer = 0; viewer < Clients(); ++viewer) {
        SCOPED_TRACE(viewer);
        EXPECT_EQ(BombsSeenBy(viewer), 2);
        EXPECT_NE(Marker(viewer, 1, kBomb), Marker(viewer, 2, kBomb));
    }
}

TEST_F(RunChaseRound, TheMasterGrantsNoPassAndNoClientAMarkerThatTheRulesRefuse) {
    Start(4);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    GiveBombs({1, 2});
    Place(0, {-10, 0.1f, -40});
    Place(1, {0, 0.1f, -50});
    Place(2, {0.8f, 0.1f, -50});
    Place(3, {10, 0.1f, -55});
    RunFor(0.5);
    struct Forgery {
        const char* what;
        int sender, target;
    };
    const Forgery requests[] = {
        {"a player without a bomb", 3, 0},
        {"a target out of reach", 1, 3},
        {"a target that carries already", 1, 2},
        {"a pass to oneself", 2, 2},
    };
    for (const Forgery& request : requests) {
        SCOPED_TRACE(request.what);
        AskForPass(request.sender, request.target);
        RunFor(0.5);
        for (int owner = 0; owner < Clients(); ++owner) EXPECT_TRUE(CarriesEverywhere(owner, owner == 1 || owner == 2));
    }
    // A client that is not the master switches markers on its own and on others' characters.
    On(3, [&] {
        Game::SendMarkerSwitch(*Local(3), kBomb, true);
        Game::SendMarkerSwitch(*CopyOf(3, 1), kBomb, false);
    });
    RunFor(0.5);
    for (int viewer = 0; viewer < 3; ++viewer) {
        EXPECT_FALSE(Marker(viewer, 3, kBomb));
        EXPECT_TRUE(Marker(viewer, 1, kBomb));
    }
}

TEST_F(RunChaseRound, ACarrierWhoFallsOffTheArenaDiesAndLosesAtOnce) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    GiveBombs({2});
    Place(2, {RunChaseArena::HalfWidth + 3, 0.5f, RunChaseArena::Centre.z});
    ASSERT_TRUE(RunUntil([&] { return Dead(0, 2) && Dead(1, 2); }, 5));
    EXPECT_TRUE(Shown(Window(2)->failNode));
    ASSERT_TRUE(RunUntil([&] { return CarriesEverywhere(2, false); }, 2));
}

TEST_F(RunChaseRound, WhenTheMasterLeavesTheNewMasterCarriesTheTurnsOnAndEverybodyAgreesWhoWon) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    GiveBombs({1});
    Leave(0);
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient() || Net(2).IsMasterClient(); }, 5));
    // Client 1's bomb goes off; the next turn brings client 2 down to the last one or not, as
    // the new master draws; the round ends with one survivor that both clients agree on.
    ASSERT_TRUE(RunUntil([&] { return Dead(1, 1) && Dead(2, 1); }, 25));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 10));
    RunFor(0.5);
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_TRUE(Shown(Window(2)->winNode));
    EXPECT_FALSE(Dead(1, 2));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
