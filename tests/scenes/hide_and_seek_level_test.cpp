// The game's own hide-and-seek level: entering the arena in the fog, the head light's button,
// and a player who dies in the middle of the round.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "hide_and_seek_fixture.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::RoundState;
using vorrel::Vector3;

// Plays the game's own level with two clients. Start returns once the round runs on both, so each
// test begins in the middle of play, with the players already out in the arena.
class HideAndSeekLevelTest : public KillerRoom {
protected:
    void SetUp() override { Start(2, kHideAndSeekScene); }
    // An empty handle counts as not shown, and so does an object whose parent is switched off.
    bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }
    Game::HideAndSeekModeWindow* Window(int i) { return On(i, [] { return *Game::HideAndSeekModeWindow::mInstance; }); }
    void TapLight(int i) {
        On(i, [&] {
            // The tap goes through the real button, found by its name, so the tests cover its
            // wiring to the light as well. If the button is missing, the assertion leaves the
            // lambda before the click.
            vorrel::Transform* button = Window(i)->gameNode->transform.Find(Game::kFlashButtonName);
            ASSERT_NE(button, nullptr);
            button->Owner().Get<vorrel::Button>()->Click();
        });
    }
    bool LightOn(int i) { return Local(i)->FlashLight->ActiveSelf(); }
};

TEST_F(HideAndSeekLevelTest, PlayersEnterTheArenaInTheFogAtAKeyPointButTheLast) {
    for (int i = 0; i < Clients(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const auto& fog = Client(i).Service<vorrel::RenderSettings>();
        EXPECT_TRUE(fog.fog);
        EXPECT_EQ(fog.fogStartDistance, 5);
        EXPECT_EQ(fog.fogEndDistance, 20);
        const Vector3 at = Local(i)->transform().Position();
        // Stays -1 when the player is near no point at all, which the first check below reports.
        int near = -1;
        for (int point = 0; point < HideAndSeekLevel::KeyPointCount; ++point) {
            const Vector3 p = HideAndSeekLevel::KeyPoint(point);
            // Measured on each axis by itself, so the area is a square of 4 m to each side, with
            // 0.01 allowed for rounding.
            if (std::abs(at.x - p.x) <= 4.01f && std::abs(at.z - p.z) <= 4.01f) near = point;
        }
        EXPECT_GE(near, 0) << "near a key point";
        EXPECT_NE(near, HideAndSeekLevel::KeyPointCount - 1) << "not where the killers come in";
        const auto& sounds = Client(i).Service<vorrel::AudioOutput>();
        EXPECT_EQ(sounds.CountPlays("GetReady"), 1);
        EXPECT_EQ(sounds.CountPlays("HideAndSeekAmbience"), 1);
    }
}

TEST_F(HideAndSeekLevelTest, TheHeadLightBurnsFiveSecondsAndWillNotRelightOnTooLittleCharge) {
    TapLight(1);
    EXPECT_TRUE(LightOn(1));
    EXPECT_FALSE(LightOn(0)) << "the light is one's own";
    // Client 0's copy of the player stays dark as well: the light is not shown to others.
    EXPECT_FALSE(CopyOf(0, 1)->FlashLight->ActiveSelf());
    // 4.8 s and then 0.4 s more bracket the five seconds, with the light on at 4.8 and off at 5.2.
    RunFor(4.8);
    EXPECT_TRUE(LightOn(1));
    RunFor(0.4);
    EXPECT_FALSE(LightOn(1)) << "the charge is gone";
    EXPECT_FALSE(Manager(1)->FlashLightOn);
    RunFor(0.5);
    TapLight(1);
    EXPECT_FALSE(LightOn(1)) << "half a second of charge is not enough";
    // If the light went out at 5.0 s, the tap refused above came about 0.7 s later and the next
    // one comes at about 1.7 s, so the charge needed lies between.
    RunFor(1);
    TapLight(1);
    EXPECT_TRUE(LightOn(1));
    TapLight(1);
    EXPECT_FALSE(LightOn(1)) << "off whenever one likes";
}

TEST_F(HideAndSeekLevelTest, AnEarlyDeathShowsTheLossAtOnceWhileTheRoundRunsItsFullTime) {
    // The call comes from the master, whose word on a death counts; a bystander's would change
    // nothing.
    On(Master, [&] { CopyOf(Master, 1)->netViewProcessor->RPC("RPC_PlayerDead", vorrel::net::RpcTarget::All); });
    ASSERT_TRUE(RunUntil([&] { return Shown(Window(1)->resultNode); }, 1));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_FALSE(Shown(Window(0)->resultNode));
    // One of two players is dead, yet half a minute later the round must still run and the loss
    // must still be on view.
    RunFor(30);
    EXPECT_EQ(On(1, [] { return Game::HideAndSeekMode::ModeState(); }), RoundState::RoundRunning);
    EXPECT_TRUE(Shown(Window(1)->failNode));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
