// Escape rounds of a few clients: the magma every client agrees on, the death under it, finishes
// and the gate behind the finish.
#include <gtest/gtest.h>

#include <cmath>

#include "game/modes/escape/escape_manage.h"
#include "game/modes/escape/escape_mode.h"
#include "game/modes/escape/magma_rise.h"
#include "mode_room_fixture.h"
#include "scenes/escape/escape_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::CharacterState;
using Game::RoundState;

class EscapeRound : public ModeRoom {
protected:
    void Start(int clients) { ModeRoom::Start(Game::GameMode::Escape, clients); }
    Game::EscapeManage* Manager(int i) { return On(i, [] { return *Game::EscapeManage::mInstance; }); }
    float MagmaOf(int i) { return Manager(i)->magma->transform.Position().y; }
    bool GateShut(int i) {
        const vorrel::GameObject* gate = On(i, [] { return vorrel::FindByName("Gate"); });
        return gate != nullptr;
    }
    /// The top of the climb, where client i's character is put to walk from.
    vorrel::Vector3 OnTop(float z) { return {EscapeCourse::CourseX, EscapeCourse::Pieces().back().top + 0.2f, z}; }
    /// Walks client i's character from just before the finish line into the finish room.
    void WalkIntoTheFinishRoom(int i) {
        Place(i, OnTop(EscapeCourse::FinishLineZ - 1.5f));
        Stick(i, 0, 1);
        ASSERT_TRUE(RunUntil([&] { return Local(i)->transform().Position().z > EscapeCourse::FinishRoomZ; }, 5));
        Stick(i, 0, 0);
    }
};

TEST_F(EscapeRound, EveryClientRaisesTheSameMagmaAndAPlayerStandingAtTheStartIsCaughtWithinSeconds) {
    Start(3);
    // Client 2 hears nothing across the start of the round, as a slow loader would.
    ASSERT_TRUE(RunUntil([&] { return On(0, [] { return Game::EscapeMode::RoundStartCountdown(); }) == 1; }, 40));
    On(2, [&] { Net(2).SetMessageQueueRunning(false); });
    ASSERT_TRUE(RunUntil([&] { return StateOf(0) == RoundState::RoundRunning; }, 3));
    const double started = Client(0).clock.time;
    RunFor(1.5);
    On(2, [&] { Net(2).SetMessageQueueRunning(true); });
    RunFor(0.5);
    // Client 0's player climbs out of reach; the other two stand at the start.
    Place(0, OnTop(EscapeCourse::FinishLineZ - 5));
    const float feet = Local(1)->transform().Position().y;
    const double caughtAfter = (feet - EscapeCourse::MagmaStartHeight) / Game::kMagmaRiseSpeed;
    while (Client(0).clock.time - started < caughtAfter - 0.3) {
        for (int i = 1; i < Clients(); ++i) EXPECT_NEAR(MagmaOf(i), MagmaOf(0), 0.03f) << "client " << i;
        EXPECT_NEAR(MagmaOf(0), EscapeCourse::MagmaStartHeight + Game::kMagmaRiseSpeed * (Client(0).clock.time - started), 0.05f);
        ASSERT_NE(Local(1)->characterState(), CharacterState::Dead);
        RunFor(0.25);
    }
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1) && DeadEverywhere(2); }, 1.5));
    EXPECT_GE(MagmaOf(1), feet);
    EXPECT_TRUE(ShowsResult(1, false));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);
}

TEST_F(EscapeRound, AFinisherNeverDiesOfTheMagmaAndTheRoundEndsOnceNobodyIsStillClimbing) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    WalkIntoTheFinishRoom(0);
    ASSERT_TRUE(PassedEverywhere(0));
    // Back down at the start, where the magma rises over it: through is through.
    Place(0, {EscapeCourse::CourseX, 0.2f, EscapeCourse::WallZ + 2});
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 8));
    EXPECT_GT(MagmaOf(0), Local(0)->transform().Position().y);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    EXPECT_GT(On(0, [] { return Game::EscapeMode::GameRunningTime(); }), 0);
    EXPECT_TRUE(ShowsResult(0, true));
    EXPECT_TRUE(ShowsResult(1, false));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);
}

TEST_F(EscapeRound, TheGateShutsBehindAFinisherAndOpensForTheNext) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    EXPECT_FALSE(GateShut(0)) << "open when the round starts";
    // The others wait up on the top, out of the magma's reach; the last one keeps the round going.
    Place(1, OnTop(EscapeCourse::FinishLineZ - 4));
    Place(2, OnTop(EscapeCourse::FinishLineZ - 4));
    WalkIntoTheFinishRoom(0);
    ASSERT_TRUE(RunUntil([&] { return GateShut(0) && GateShut(1); }, 2));
    WalkIntoTheFinishRoom(1);
    EXPECT_TRUE(PassedEverywhere(1));
    ASSERT_TRUE(RunUntil([&] { return GateShut(0) && GateShut(1); }, 2));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
