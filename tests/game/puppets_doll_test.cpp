/*
 * Drives the doll and the traffic light through simulated time and checks lamps, head direction
 * and the published instance. A doll turn runs on two clocks, the lamps switching after the given
 * time while the head takes a full second, so the tests advance in steps that land between them.
 * The traffic light is checked without ticks, since its triggers act at once.
 */
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/modes/puppets/ghost_doll.h"
#include "game/modes/puppets/traffic_light.h"

using namespace vorrel;
using Kavo::Game::GhostDoll;
using Kavo::Game::TrafficLight;

namespace {

class DollTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* root = CreateObject("GhostDoll");
        head = CreateObject("Head", &root->transform);
        red = CreateObject("RedLamp", &root->transform);
        green = CreateObject("GreenLamp", &root->transform);
        red->SetActive(false);
        doll = root->AddWith<GhostDoll>([&](GhostDoll& d) {
            d.Head = head;
            // The null entry is an empty slot in the lamp list; switching to red has to pass over
            // it and still light the real lamp.
            d.RedLight = {red, nullptr};
            d.GreenLight = {green};
        });
    }
    // The small slack keeps float rounding from adding a tick: 0.25 seconds at 0.05 should give
    // five.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ctx.Tick(dt);
    }
    bool Facing(Vector3 direction) const { return Vector3::Distance(head->transform.Forward(), direction) < 1e-3f; }

    ClientContext ctx{"doll", 5};
    ContextScope scope{ctx};
    GameObject* head = nullptr;
    GameObject* red = nullptr;
    GameObject* green = nullptr;
    GhostDoll* doll = nullptr;
};

TEST_F(DollTest, PublishesItselfWhileItLives) {
    EXPECT_EQ(*GhostDoll::Instance, doll);
    Destroy(&doll->gameObject());
    ctx.Tick(0.01f);
    EXPECT_EQ(*GhostDoll::Instance, nullptr);
}

TEST_F(DollTest, TurningTowardsThePlayersGoesRedAfterTheTurningTime) {
    doll->Turn180(0.3f);
    EXPECT_TRUE(doll->IsSee);
    // After 0.25 seconds the 0.3 second delay is still running; the next 0.1 passes it, and the
    // last 0.7 brings the total to 1.05, just beyond the head's turn.
    Run(0.25f);
    EXPECT_TRUE(green->ActiveSelf());
    Run(0.1f);
    EXPECT_TRUE(red->ActiveSelf());
    EXPECT_FALSE(green->ActiveSelf());
    // The head is still completing its one-second turn when the lamps switch.
    EXPECT_FALSE(Facing(Vector3::Back()));
    Run(0.7f);
    EXPECT_TRUE(Facing(Vector3::Back()));
}

TEST_F(DollTest, TurningAwayGoesGreenAndTheHeadComesBack) {
    doll->Turn180(0.3f);
    Run(1.2f);
    doll->Turn180(0.3f);
    EXPECT_FALSE(doll->IsSee);
    Run(0.4f);
    EXPECT_TRUE(green->ActiveSelf());
    EXPECT_FALSE(red->ActiveSelf());
    Run(1.0f);
    EXPECT_TRUE(Facing(Vector3::Forward()));
}

TEST_F(DollTest, ASecondTurnFinishesTheFirstAtOnce) {
    doll->Turn180(0.3f);
    Run(0.2f);
    doll->Turn180(0.3f);
    // The first half turn jumped to its end, the second started from there.
    EXPECT_EQ(ctx.Service<TweenService>().CountOf(head->transform), 1);
    Run(1.2f);
    EXPECT_TRUE(Facing(Vector3::Forward()));
}

TEST_F(DollTest, LampsDestroyedMeanwhileAreSkipped) {
    // The doll's list still refers to this lamp after the tick has destroyed it, so both switches
    // must cope with a dead entry without raising a callback error.
    Destroy(green);
    ctx.Tick(0.01f);
    doll->SwithToRedLight();
    doll->SwithToGreenLight();
    EXPECT_FALSE(red->ActiveSelf());
    EXPECT_EQ(ctx.callbackErrors, 0);
}

TEST(TrafficLightTest, GreenShowsGreenRedChangesNothingInstanceEndsWhenDisabled) {
    ClientContext ctx{"light", 1};
    ContextScope scope{ctx};
    GameObject* root = CreateObject("TrafficLight");
    GameObject* red = CreateObject("Red", &root->transform);
    GameObject* green = CreateObject("Green", &root->transform);
    // Green starts off and red on, so the first trigger has to change both lamps to pass.
    green->SetActive(false);
    auto* light = root->AddWith<TrafficLight>([&](TrafficLight& l) {
        l.RedLight = red;
        l.GreenLight = green;
    });
    EXPECT_EQ(*TrafficLight::instance, light);
    light->TriggerGreen(1);
    EXPECT_TRUE(green->ActiveSelf());
    EXPECT_FALSE(red->ActiveSelf());
    light->TriggerRed(1);
    EXPECT_TRUE(green->ActiveSelf());
    EXPECT_FALSE(red->ActiveSelf());
    // Disabling is enough to withdraw the instance; the object itself is not destroyed here.
    light->SetEnabled(false);
    EXPECT_EQ(*TrafficLight::instance, nullptr);
}

}  // namespace
