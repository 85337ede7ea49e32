/*
 * Plays whole Puppets rounds on several in-process clients and checks what the players would see:
 * who is caught, who passes, the lamps, the call, the countdowns and the verdict. A test starts a
 * room, runs it to a round state or to a phase of the doll, then drives a character by stick, jump
 * or placement and reads the outcome back. Changes need time to reach the other clients, so
 * outcomes are awaited or read after a short run. Phases are awaited in their order, because
 * moving is judged differently in each.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/modes/puppets/ghost_doll.h"
#include "puppets_fixture.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::Character;
using Game::CharacterState;
using Game::JudgeState;
using Game::RoundState;

// A weak reference whose object is gone reads as hidden instead of failing.
bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class PuppetsRound : public PuppetsRoom {
protected:
    /// The last doll's call client i played, with its pitch.
    const vorrel::PlayRecord* LastCall(int i) {
        // Walks the whole log and keeps the latest match. The result is null while client i has
        // not yet played the clip, so check it before reading the pitch.
        const vorrel::PlayRecord* last = nullptr;
        for (const auto& record : Client(i).Service<vorrel::AudioOutput>().PlayLog())
            if (record.clip == "PuppetsShout") last = &record;
        return last;
    }
    // Needs red on and green off together. It is also false on a client without a doll, so a false
    // result alone does not prove that the lamps are green.
    bool RedLampsOn(int i) {
        return On(i, [] {
            Game::GhostDoll* doll = Game::GhostDoll::Instance;
            return doll && Shown(doll->RedLight[0]) && !Shown(doll->GreenLight[0]);
        });
    }
    /// Walks client i's character over the finish line from just before it.
    void Finish(int i) {
        // Two units short of the line, so that the character crosses it by walking. The pass is
        // awaited on the first and the last client's copies, then the stick is let go so that the
        // character does not walk on.
        Place(i, {0, 0.2f, PuppetsCourse::FinishLineZ - 2});
        Stick(i, 1);
        ASSERT_TRUE(RunUntil([&] { return CopyOf(0, i)->isPass && CopyOf(Clients() - 1, i)->isPass; }, 3));
        Stick(i, 0);
    }
};

TEST_F(PuppetsRound, StandingStillThroughTheWatchSurvivesAndTheLampsShowTheWatch) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    EXPECT_FALSE(RedLampsOn(0));
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::Monitor));
    const double watchStart = Client(0).clock.time;
    // The lamps are red for the whole watch: nobody is caught under a green lamp.
    while (PhaseOf(0) == JudgeState::Monitor) {
        // One step is one frame at the default frame time, so the lamps are checked on every frame
        // of the watch.
        ASSERT_TRUE(RedLampsOn(0));
        RunFor(0.05);
    }
    EXPECT_EQ(PhaseOf(0), JudgeState::TurnAroundToWall);
    // The tolerance of 0.15 s is three frames of 0.05 s.
    EXPECT_NEAR(Client(0).clock.time - watchStart, 3.0, 0.15);
    RunFor(0.5);
    EXPECT_FALSE(RedLampsOn(0));
    EXPECT_TRUE(AliveEverywhere(0));
    EXPECT_TRUE(AliveEverywhere(1));
    EXPECT_FALSE(Shown(Window(0)->resultNode));
}

TEST_F(PuppetsRound, MovingWhileTheDollTurnsButStoppingInTimeSurvives) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::TurnAroundToCharacter));
    const float startZ = Local(0)->transform().Position().z;
    Stick(0, 1);
    // Two frames of 0.05 s: enough to move more than 0.2 units, yet over before the watch begins.
    RunFor(0.1);
    Stick(0, 0);
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::TurnAroundToWall));
    EXPECT_GT(Local(0)->transform().Position().z, startZ + 0.2f) << "the stick moved the player";
    EXPECT_TRUE(AliveEverywhere(0));
}

TEST_F(PuppetsRound, JumpingWhileTheDollWatchesEliminatesOnEveryClient) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::Monitor));
    // Jumps well inside the three-second watch, not on its edge.
    RunFor(0.5);
    Jump(1);
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 2));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_FALSE(Shown(Window(1)->winNode));
    EXPECT_TRUE(AliveEverywhere(0));
    EXPECT_TRUE(AliveEverywhere(2));
    // Eliminated, the player no longer runs, and carried over the line it has not finished.
    const float z = Local(1)->transform().Position().z;
    Stick(1, 1);
    RunFor(0.5);
    EXPECT_NEAR(Local(1)->transform().Position().z, z, 0.05f);
    // Sets the eliminated character right on the line: position alone must not count as a pass,
    // neither on its own client nor on client 0's copy.
    Place(1, {0, 0.2f, PuppetsCourse::FinishLineZ});
    RunFor(0.5);
    EXPECT_FALSE(CopyOf(0, 1)->isPass);
    EXPECT_FALSE(Local(1)->isPass);
}

TEST_F(PuppetsRound, APassedPlayerMayMoveWhileTheDollWatches) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Finish(0);
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::Monitor));
    // The axis is never let go, so the character keeps moving until the watch ends, not just for
    // the second that follows.
    On(0, [] { vorrel::Input::Current().SetAxis("Horizontal", 1); });
    RunFor(1);
    EXPECT_EQ(Local(0)->characterState(), CharacterState::Move);
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::TurnAroundToWall));
    EXPECT_TRUE(AliveEverywhere(0));
}

TEST_F(PuppetsRound, AGoodRunnerCrossesTheFieldInFourToSixCycles) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // Runs while the doll sings and stops the moment it turns.
    int calls = 0;
    JudgeState last = PhaseOf(0);
    const bool passed = RunUntil(
        [&] {
            const JudgeState phase = PhaseOf(0);
            // Counts only the step into Shout. The phases Idle, Shout, Shout, Idle, Shout seen on
            // successive checks make two calls, not three.
            if (phase == JudgeState::Shout && last != JudgeState::Shout) ++calls;
            last = phase;
            Stick(0, phase == JudgeState::Idle || phase == JudgeState::Shout ? 1.0f : 0.0f);
            return Local(0)->isPass;
        },
        90);
    ASSERT_TRUE(passed);
    EXPECT_TRUE(AliveEverywhere(0));
    EXPECT_GE(calls, 4);
    EXPECT_LE(calls, 6);
}

TEST_F(PuppetsRound, TheCallSpeedsUpAsThePlayTimeRunsDown) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::Shout));
    // Length and pitch move against each other: 3.024 x 1.19 and, further down, 2.16 x 1.667 both
    // come to about 3.6, so a shorter call is played faster by the same ratio.
    EXPECT_NEAR(Manager(1)->curJudgeStateTime, 3.024f, 1e-4f);
    ASSERT_NE(LastCall(1), nullptr);
    EXPECT_NEAR(LastCall(1)->pitch, 1.19f, 1e-3f);

    // The master's clock jumps to 40 seconds left.
    On(0, [] { Game::PuppetsMode::SetGameRunningTime(40); });
    // Waits for Idle first. The shout already under way would satisfy the next wait at once, still
    // with its old length.
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::Idle));
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::Shout));
    EXPECT_NEAR(Manager(1)->curJudgeStateTime, 2.16f, 1e-4f);
    EXPECT_NEAR(LastCall(1)->pitch, 1.667f, 1e-3f);

    // With no play time left the doll stays silent.
    Game::PuppetsModeManager* manager = Manager(1);
    // Sets the phase by hand and calls UpdateIdle once, with no frames run before the check, so
    // the result comes from this single step.
    On(1, [&] {
        manager->judgeState = JudgeState::Idle;
        manager->curJudgeStateTime = 0;
        manager->remainGameTime = 0;
        manager->UpdateIdle();
    });
    EXPECT_EQ(manager->judgeState, JudgeState::Idle);
}

TEST_F(PuppetsRound, FramesLongerThanATickStretchThePhases) {
    Start(2, 0.25);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // The phases last longer here in clock time, hence a limit of 40 seconds instead of the
    // default 20.
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::Monitor, 40));
    const double watchStart = Client(0).clock.time;
    ASSERT_TRUE(RunUntilPhase(0, JudgeState::TurnAroundToWall, 40));
    // The watch's thirty-odd steps of 0.1 s come one a frame.
    const double watch = Client(0).clock.time - watchStart;
    // Thirty steps at one per 0.25 s frame take 7.5 s instead of 3 s; the upper bound of 7.75 s
    // allows one frame more.
    EXPECT_GE(watch, 30 * 0.25 - 0.01);
    EXPECT_LE(watch, 31 * 0.25 + 0.01);
}

TEST_F(PuppetsRound, TheWindowShowsTheCountdownsOnEveryClient) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::EnterArenaCountdown, 15));
    RunFor(1.5);
    for (int i = 0; i < 2; ++i) {
        Game::PuppetsModeWindow* window = Window(i);
        // Read on client i itself, so each window is compared with the countdown its own client
        // knows.
        const int enterArena = On(i, [] { return Game::PuppetsMode::EnterArenaCountdown(); });
        EXPECT_EQ(window->countDownTime->text, std::to_string(enterArena));
        EXPECT_EQ(window->survivorNum->text, "2/24");
        EXPECT_FALSE(Shown(window->waitRoomTips));
    }
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(1.5);
    EXPECT_TRUE(Shown(Window(1)->leftTimeNode));
    EXPECT_EQ(Window(1)->leftTime->text, "01:29");
}

TEST_F(PuppetsRound, AtRoundOverThePassedWinTheOthersLoseAndGoHome) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Finish(0);
    // Cuts the play time to two seconds after client 0 has passed, leaving client 1 on the field
    // when time runs out.
    On(0, [] { Game::PuppetsMode::SetGameRunningTime(2); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.2);
    EXPECT_TRUE(Shown(Window(0)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_TRUE(DeadEverywhere(1));
    EXPECT_TRUE(AliveEverywhere(0));

    On(1, [&] { EXPECT_TRUE(Window(1)->resultQuitBtn->Click()); });
    RunFor(0.2);
    // Quitting must load the main scene and leave neither window nor manager reachable on client
    // 1.
    EXPECT_EQ(Client(1).scenes.History().back(), kMainScene);
    EXPECT_EQ(Window(1), nullptr);
    EXPECT_EQ(Manager(1), nullptr);
}

}  // namespace
}  // namespace Kavo::Scenes::testing

namespace Kavo::Scenes::testing {
namespace {

// Checks that the round logic copes with a missing window and a missing local character. Client 0
// plays normally and must still win.
TEST_F(PuppetsRound, AClientWithoutItsCharacterOrWindowPlaysTheRoundOutUntouched) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    // Client 1 loses its window and its character before the arena opens.
    On(1, [&] {
        // Only client 1's own objects go. Its copy of client 0's character stays, and Finish(0)
        // later reads the pass from it.
        vorrel::Destroy(&Window(1)->gameObject());
        vorrel::Destroy(&Local(1)->gameObject());
    });
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // A whole watch of the doll passes with no character to judge on client 1.
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::TurnAroundToWall));
    // Reaching Idle again shows that the doll's cycle went on after a watch with nobody to judge.
    ASSERT_TRUE(RunUntilPhase(1, JudgeState::Idle));
    Finish(0);
    On(0, [] { Game::PuppetsMode::SetGameRunningTime(2); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.5);
    // Still null at the end: the round has not given client 1 a new character.
    EXPECT_EQ(Local(1), nullptr);
    EXPECT_TRUE(Shown(Window(0)->winNode));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
