/*
 * Drives the animator and the clip player by hand-stepped frames and checks what they report
 * afterwards. Each test builds its objects in a fresh client context, and time moves only when the
 * test calls Tick. Triggers and clip time are therefore checked as before-and-after states around
 * single ticks, while parameters and model binding are read back without any tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"

using namespace vorrel;

namespace {

// The scope makes ctx the current context for the test body. It is declared after ctx so that it
// is destroyed first, while the context still exists.
class AnimationTest : public ::testing::Test {
protected:
    ClientContext ctx{"animation", 1};
    ContextScope scope{ctx};
};

TEST_F(AnimationTest, ParametersReadBackAndUnsetOnesReadAsZero) {
    Animator* animator = CreateObject("Model")->Add<Animator>();
    animator->SetBool("Move", true);
    animator->SetFloat("Blend", 0.5f);
    animator->SetInteger("Pose", 3);
    EXPECT_TRUE(animator->GetBool("Move"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(animator->GetFloat("Blend"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Pose"), 3);
    EXPECT_EQ(animator->GetInteger("Missing"), 0);
    animator->SetBool("Move", false);
    EXPECT_FALSE(animator->GetBool("Move"));
}

TEST_F(AnimationTest, TriggerIsConsumedOnceByTheRunningStateMachine) {
    Animator* animator = CreateObject("Model")->Add<Animator>();
    ctx.Tick(0.02f);
    animator->SetTrigger("Punch");
    animator->SetTrigger("Punch");  // setting twice before it runs is one firing
    EXPECT_TRUE(animator->IsTriggerSet("Punch"));
    ctx.Tick(0.02f);
    EXPECT_FALSE(animator->IsTriggerSet("Punch"));
    EXPECT_EQ(animator->TriggerFiredCount("Punch"), 1);

    animator->SetTrigger("Punch");
    // The reset comes before any tick has consumed the trigger, so the count stays at 1.
    animator->ResetTrigger("Punch");
    ctx.Tick(0.02f);
    EXPECT_EQ(animator->TriggerFiredCount("Punch"), 1);

    // Disabled or in playback mode, the trigger waits.
    animator->SetTrigger("Punch");
    // One tick runs with the animator disabled and one in playback mode. The trigger must survive
    // both and fire once on the first normal tick, taking the count from 1 to 2.
    animator->SetEnabled(false);
    ctx.Tick(0.02f);
    animator->SetEnabled(true);
    animator->StartPlayback();
    ctx.Tick(0.02f);
    EXPECT_TRUE(animator->IsTriggerSet("Punch"));
    animator->StopPlayback();
    ctx.Tick(0.02f);
    EXPECT_EQ(animator->TriggerFiredCount("Punch"), 2);

    animator->SetTrigger("Punch");
    animator->ResetTrigger("Kick");
    ctx.Tick(0.02f);
    EXPECT_EQ(animator->TriggerFiredCount("Punch"), 3) << "resetting a trigger that is not set leaves the others set";
}

// Sets a trigger from its own OnLateUpdate, in the middle of the frame's walk.
class Puncher : public Component {
public:
    Animator* animator = nullptr;
    void OnLateUpdate() override {
        if (animator) animator->SetTrigger("Punch");
        // Clearing the pointer makes this a single shot, so later ticks cannot raise the count
        // again.
        animator = nullptr;
    }
};

TEST_F(AnimationTest, ATriggerSetInTheLateWalkIsConsumedWhenTheWalkReachesTheAnimator) {
    // Set by a component made before the animator, the trigger is consumed in the same frame;
    // by one made after it, in the next.
    for (const bool puncherFirst : {true, false}) {
        // Creation order is what the two passes vary, so exactly one of these two lines makes the
        // puncher.
        Puncher* puncher = puncherFirst ? CreateObject("Puncher")->Add<Puncher>() : nullptr;
        Animator* animator = CreateObject("Model")->Add<Animator>();
        if (!puncher) puncher = CreateObject("Puncher")->Add<Puncher>();
        for (int i = 0; i < 3; ++i) ctx.Tick(0.02f);
        puncher->animator = animator;
        ctx.Tick(0.02f);
        EXPECT_EQ(animator->TriggerFiredCount("Punch"), puncherFirst ? 1 : 0) << puncherFirst;
        ctx.Tick(0.02f);
        EXPECT_EQ(animator->TriggerFiredCount("Punch"), 1) << puncherFirst;
        Destroy(&animator->gameObject());
        Destroy(&puncher->gameObject());
        ctx.Tick(0.02f);
    }
}

TEST_F(AnimationTest, SwappingTheModelWhileOffRebindsToTheNewOne) {
    GameObject* root = CreateObject("SkinRoot");
    CreateObject("Skin_1", &root->transform);
    Animator* animator = root->Add<Animator>();
    EXPECT_EQ(animator->BoundModel(), (std::vector<std::string>{"Skin_1"}));
    const int binds = animator->BindCount();

    // The skin change of a character: switch off, replace the model, switch on again.
    root->SetActive(false);
    animator->SetEnabled(false);
    animator->StartPlayback();
    // The old skin is only deactivated and stays a child of the root, so the expected names below
    // also show that an inactive child is left out of the binding.
    root->transform.Child(0)->Owner().SetActive(false);
    GameObject* skin = CreateObject("Skin_12", &root->transform);
    CreateObject("Hat", &skin->transform);
    animator->SetEnabled(true);
    root->SetActive(true);
    // Enabling the animator and activating the root together add exactly one bind, although
    // playback mode was never stopped.
    EXPECT_EQ(animator->BindCount(), binds + 1);
    EXPECT_EQ(animator->BoundModel(), (std::vector<std::string>{"Skin_12", "Hat"}));
}

TEST_F(AnimationTest, ClipPlayerPlaysByName) {
    ClipPlayer* player = CreateObject("Spider")->Add<ClipPlayer>();
    player->AddClip("run", 0.5f);
    player->AddClip("attack", 0.3f, false);
    // The log has to be captured before the failing Play, or Contains would find nothing.
    ctx.log.enabled = ctx.log.capture = true;
    EXPECT_FALSE(player->Play("fly"));
    EXPECT_TRUE(ctx.log.Contains("no clip \"fly\""));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->CurrentClip(), "");

    EXPECT_TRUE(player->Play("run"));
    for (int i = 0; i < 3; ++i) ctx.Tick(0.2f);
    EXPECT_TRUE(player->IsPlaying("run"));
    // Three ticks of 0.2 make 0.6 seconds; less the 0.5 second clip, 0.1 remains.
    EXPECT_NEAR(player->Time(), 0.1f, 1e-5f);  // looped once

    player->Play("attack");
    EXPECT_FALSE(player->IsPlaying("run"));
    ctx.Tick(0.2f);
    EXPECT_TRUE(player->IsPlaying("attack"));
    // This tick brings the time to 0.4, past the 0.3 second clip that does not loop. Playing ends,
    // but the clip's name remains current.
    ctx.Tick(0.2f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->CurrentClip(), "attack");

    player->Play("run");
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
