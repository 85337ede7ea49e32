// The character's state on its owner and on the other clients: movement reports, the stream,
// death and rebirth, and the calls that claim who sent them.
#include <set>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/layers.h"
#include "game/character/joystick_input.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::CharacterState;
using Kavo::Game::JoystickInput;

// Runs a two-client room and compares client 0's own character with the copy client 1 holds of it.
// A test changes something on the owner through Steer, a direct call inside On or a call sent with
// SendOn, lets time pass with RunFor or RunUntil, and then reads CopyOf(viewer, owner). Input and
// character state live per client, so reads and writes have to name the right one. Checks on the
// remote copy need time in between, because it learns of a change through the stream or a sent
// call.
class CharacterStateTest : public CharacterScenario {
protected:
    void SetUp() override {
        StartRoom(2);
        SpawnAll();
        RunFor(0.5);  // the owner's character settles on the floor
    }
    // Sets the axis and the jump flag inside On, so they land in that client's input. The axis
    // holds until the next Steer, so a walk has to be ended with a forward of 0.
    void Steer(int client, float forward, bool jump) {
        On(client, [&] {
            vorrel::Input::Current().SetAxis("Vertical", forward);
            JoystickInput::isJump = jump;
        });
    }
};

TEST_F(CharacterStateTest, JumpWhileMovingStreamsMoveAndAStandingJumpStreamsJump) {
    struct Case {
        float forward;
        CharacterState whileAirborne;
    };
    for (Case c : {Case{1, CharacterState::Move}, Case{0, CharacterState::Jump}}) {
        SCOPED_TRACE(c.forward);
        Steer(0, c.forward, true);
        std::set<CharacterState> ownerAirborne, seenByOther;
        // Samples before each frame, because the airborne state is gone again by the time the
        // waits below return.
        Sim().SetBeforeFrame([&](int index, vorrel::ClientContext&) {
            if (index == 0 && CopyOf(0, 0)->inputProcessor->IsJump()) ownerAirborne.insert(CopyOf(0, 0)->characterState());
            if (index == 1) seenByOther.insert(CopyOf(1, 0)->characterState());
        });
        ASSERT_TRUE(RunUntil([&] { return CopyOf(0, 0)->inputProcessor->IsJump(); }));
        // Releases jump once airborne but keeps the direction until landing. Dropping it earlier
        // would let the moving case turn into another state in mid-air.
        Steer(0, c.forward, false);
        ASSERT_TRUE(RunUntil([&] { return !CopyOf(0, 0)->inputProcessor->IsJump(); }));
        Steer(0, 0, false);
        RunFor(0.5);
        // The hook refers to the sets of this iteration, so it has to go before they do.
        Sim().SetBeforeFrame(nullptr);
        // An exact match: one airborne frame in any other state fails. The other client's set also
        // holds states from before and after the jump, so there only the presence of one state and
        // the absence of its opposite are checked.
        EXPECT_EQ(ownerAirborne, std::set<CharacterState>{c.whileAirborne});
        EXPECT_TRUE(seenByOther.count(c.whileAirborne));
        EXPECT_EQ(seenByOther.count(c.forward > 0 ? CharacterState::Jump : CharacterState::Move), 0u);
        EXPECT_EQ(CopyOf(1, 0)->characterState(), CharacterState::Idle);
    }
}

TEST_F(CharacterStateTest, PullRopeHoldsWhileIdleAndMovingOrJumpingLeavesIt) {
    struct Case {
        const char* name;
        float forward;
        bool jump;
        CharacterState after;
    };
    for (Case c : {Case{"idle", 0, false, CharacterState::PullRope}, Case{"move", 1, false, CharacterState::Move},
                   Case{"jump", 0, true, CharacterState::Jump}}) {
        SCOPED_TRACE(c.name);
        // Brings the character back to rest, so the input of the previous case does not leak into
        // this one.
        Steer(0, 0, false);
        RunFor(1.0);
        On(0, [&] { CopyOf(0, 0)->SetCharacterState(CharacterState::PullRope); });
        Steer(0, c.forward, c.jump);
        // In the idle case this holds at once, as PullRope was just set. The real check there is
        // that the state is still PullRope 0.2 seconds later.
        ASSERT_TRUE(RunUntil([&] { return CopyOf(0, 0)->characterState() == c.after; }, 2));
        RunFor(0.2);
        if (c.after == CharacterState::PullRope) {
            EXPECT_EQ(CopyOf(0, 0)->characterState(), CharacterState::PullRope);
        }
        EXPECT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == c.after; }, 2));
    }
}

TEST_F(CharacterStateTest, DyingTwiceShowsOneDeathEffectOnEveryClient) {
    On(0, [&] {
        Character* own = CopyOf(0, 0);
        own->inputProcessor->SetIsDead(true);
        own->SetCharacterState(CharacterState::Dead);
        own->SetCharacterState(CharacterState::Dead);
        // Asks for the effect six more times on top of the two state changes; the count below must
        // still be 1.
        for (int i = 0; i < 6; ++i) own->DeadEffect(false);
    });
    ASSERT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == CharacterState::Dead; }));
    RunFor(1.0);  // the stream repeats Dead at every tick
    for (int viewer : {0, 1}) {
        SCOPED_TRACE(viewer);
        Character* c = CopyOf(viewer, 0);
        EXPECT_EQ(ShownDeathEffects(*c), 1);
        EXPECT_FALSE(c->SkinRoot->Owner().ActiveSelf());
        EXPECT_EQ(c->gameObject().layer, vorrel::Layers::PlayerIgnore);
        EXPECT_TRUE(c->animator->GetBool("Dead"));
    }
    // The owner's flags keep it dead: moving does not bring it back.
    Steer(0, 1, false);
    RunFor(0.5);
    EXPECT_EQ(CopyOf(0, 0)->characterState(), CharacterState::Dead);
}

TEST_F(CharacterStateTest, TemporaryDeathAndRebirthShowOnEveryClientUntilARealDeath) {
    // Sent by the owner on its own character; the 0.3 seconds let the call reach both clients
    // before they are read.
    auto lifeChange = [&](bool live) {
        SendOn(0, 0, "RPC_LogicLifeChange", live);
        RunFor(0.3);
    };
    // The second round shows that a rebirth clears the first death fully: the count is 1 again,
    // not 2, and not 0 because an effect was already used.
    for (int round = 0; round < 2; ++round) {
        lifeChange(false);
        for (int viewer : {0, 1}) {
            EXPECT_EQ(ShownDeathEffects(*CopyOf(viewer, 0)), 1);
            EXPECT_EQ(CopyOf(viewer, 0)->gameObject().layer, vorrel::Layers::PlayerIgnore);
        }
        lifeChange(true);
        for (int viewer : {0, 1}) {
            EXPECT_EQ(ShownDeathEffects(*CopyOf(viewer, 0)), 0);
            EXPECT_TRUE(CopyOf(viewer, 0)->SkinRoot->Owner().ActiveSelf());
            EXPECT_EQ(CopyOf(viewer, 0)->gameObject().layer, vorrel::Layers::Player);
        }
    }
    // No time passes between these three calls, so they must act at once, and only client 0's copy
    // is read. The last one leaves the character on the PlayerIgnore layer without a visible
    // effect.
    On(0, [&] { CopyOf(0, 0)->DeadEffect(false); });
    On(0, [&] { CopyOf(0, 0)->ReBorn(); });
    On(0, [&] { CopyOf(0, 0)->DeadEffect(true); });
    EXPECT_EQ(ShownDeathEffects(*CopyOf(0, 0)), 0);
    EXPECT_EQ(CopyOf(0, 0)->gameObject().layer, vorrel::Layers::PlayerIgnore);
}

TEST_F(CharacterStateTest, CallsClaimingTheirSenderAreTakenOnlyFromThePlayerTheyName) {
    const int victim = Actor(0);
    // Another player, on the victim's character, and on its own character with the victim's id.
    SendOn(1, 0, "Rpc_Pass", victim);
    SendOn(1, 1, "Rpc_Pass", victim);
    SendOn(1, 0, "RPC_LogicLifeChange", false);
    // Time for the calls to arrive; without it the checks for no change would pass before anything
    // was delivered.
    RunFor(0.5);
    for (int viewer : {0, 1}) {
        EXPECT_FALSE(CopyOf(viewer, 0)->isPass);
        EXPECT_FALSE(CopyOf(viewer, 1)->isPass);
        EXPECT_EQ(ShownDeathEffects(*CopyOf(viewer, 0)), 0);
    }
    // The same call with the same id as the refused ones, now from the victim itself. That it
    // works shows the sender made the difference, not the argument.
    SendOn(0, 0, "Rpc_Pass", victim);
    RunFor(0.5);
    for (int viewer : {0, 1}) {
        EXPECT_TRUE(CopyOf(viewer, 0)->isPass);
        EXPECT_FALSE(CopyOf(viewer, 1)->isPass);
    }
}

TEST_F(CharacterStateTest, RemoteCopiesFollowTheirOwner) {
    EXPECT_EQ(CopyOf(1, 0)->ID(), Actor(0));
    EXPECT_EQ(CopyOf(1, 0)->NickName(), "Player1");
    EXPECT_TRUE(CopyOf(0, 0)->IsMine());
    EXPECT_FALSE(CopyOf(1, 0)->IsMine());
    EXPECT_FALSE(CopyOf(1, 0)->CameraRoot->ActiveSelf());
    Steer(0, 1, false);
    EXPECT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == CharacterState::Move; }));
    RunFor(1.0);
    // The walking copy makes its own footsteps, one every step cycle.
    const int steps = On(1, [] { return vorrel::AudioOutput::Current().CountPlays("Footstep"); });
    // A range rather than an exact count, as the number of step cycles depends on when the copy
    // began to walk.
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 8);
    Steer(0, 0, false);
    RunFor(1.0);
    const vorrel::Vector3 owner = On(0, [&] { return CopyOf(0, 0)->transform().Position(); });
    const vorrel::Vector3 copy = On(1, [&] { return CopyOf(1, 0)->transform().Position(); });
    // Makes sure the owner really walked; otherwise two characters that never left the start would
    // pass the distance check.
    EXPECT_GT(owner.z, 2.0f);
    EXPECT_LT(vorrel::Vector3::Distance(copy, owner), 0.5f);
    EXPECT_EQ(CopyOf(1, 0)->characterState(), CharacterState::Idle);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
