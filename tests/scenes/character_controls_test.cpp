// The player's controls (joystick and camera stick) and the name tag with its chat bubble.
#include "character_fixture.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/movement/camera_controller.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/text.h"
#include "game/character/camera_stick_input.h"
#include "game/character/joystick_input.h"
#include "game/character/player_hud.h"
#include "game/common/event_center.h"
#include "game/network/chat_message_args.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::CameraStickInput;
using Kavo::Game::CharacterState;
using Kavo::Game::ChatMessageArgs;
using Kavo::Game::JoystickInput;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

TEST(CameraStick, GivesRatesOnlyWhileTimeRuns) {
    struct Case {
        float timeScale;
        bool invert;
        float horizontal;  // for a stick at (0.5, 0.25) and a 0.05 s frame
        float vertical;
    };
    // Each rate is the stick value times 0.2 times the time scale, with vertical negated: 0.5 ×
    // 0.2 = 0.1 and -0.25 × 0.2 = -0.05. Inverting flips both signs, scale 2 doubles both, and
    // scale 0 gives nothing although the stick is still pushed.
    const Case cases[] = {{1, false, 0.1f, -0.05f}, {1, true, -0.1f, 0.05f}, {2, false, 0.2f, -0.1f},
                          {0, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // A new client and stick for each case, so no axis value carries over.
        vorrel::ClientContext client("stick");
        vorrel::ContextScope scope(client);
        auto* stick = vorrel::CreateObject("Rig")->Add<CameraStickInput>();
        stick->invertHorizontalInput = stick->invertVerticalInput = c.invert;
        vorrel::Input::Current().SetAxis(stick->HorizontalAxis, 0.5f);
        vorrel::Input::Current().SetAxis(stick->VerticalAxis, 0.25f);
        vorrel::SetTimeScale(c.timeScale);
        // Dividing by the scale keeps the scaled frame at 0.05 s: at scale 2 the tick is 0.025 s,
        // which counts double. Scale 0 divides by 1 instead of by zero.
        client.Tick(0.05f / (c.timeScale > 0 ? c.timeScale : 1));
        EXPECT_NEAR(stick->GetHorizontalCameraInput(), c.horizontal, 1e-4f);
        EXPECT_NEAR(stick->GetVerticalCameraInput(), c.vertical, 1e-4f);
    }
}

class CharacterControlsTest : public CharacterScenario {
protected:
    /// Name tags follow only on a screen someone looks at.
    void ShowScreens(int clients) {
        for (int i = 0; i < clients; ++i) On(i, [] { vorrel::ClientContext::Current()->Service<vorrel::Display>().shown = true; });
    }
};

TEST_F(CharacterControlsTest, ASwitchedOffJoystickMovesNothingWhateverTheStickShows) {
    struct Case {
        bool enabled;
        bool inControl;
    };
    StartRoom(1);
    Character* c = SpawnCharacter(0);
    RunFor(0.5);
    auto* joystick = On(0, [&] { return c->Get<JoystickInput>(); });
    for (Case k : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        // Gives each case its own number in a failure message: 3 for both on, 1 for a disabled
        // character, 2 for a stick out of control.
        SCOPED_TRACE(k.enabled * 2 + k.inControl);
        On(0, [&] {
            c->ChangeActiveState(k.enabled);
            joystick->InControl = k.inControl;
            vorrel::Input::Current().SetAxis("Vertical", 1);
            // A static flag, not a member of this joystick, so it has to be cleared below or it
            // would reach the next case.
            JoystickInput::isJump = true;
        });
        const vorrel::Vector3 start = On(0, [&] { return c->transform().Position(); });
        RunFor(0.5);
        const float moved = vorrel::Vector3::Distance(On(0, [&] { return c->transform().Position(); }), start);
        const bool reporting = k.enabled && k.inControl;
        // Half a second of walking covers more than one unit; with either switch off, the small
        // shifts of a standing character stay below that.
        EXPECT_EQ(moved > 1.0f, reporting);
        On(0, [&] {
            EXPECT_EQ(joystick->IsJumpKeyPressed(), reporting);
            EXPECT_EQ(joystick->GetVerticalMovementInput(), reporting ? 1.0f : 0.0f);
            vorrel::Input::Current().SetAxis("Vertical", 0);
            JoystickInput::isJump = false;
        });
        // The jump must land and the walk die out before the next case takes its start position,
        // or leftover motion would count as movement.
        RunFor(1.0);
        EXPECT_EQ(c->characterState(), CharacterState::Idle);
    }
}

TEST_F(CharacterControlsTest, ASecondChatMessageReplacesTheFirstForAFullFiveSeconds) {
    StartRoom(2);
    ShowScreens(2);
    SpawnAll();
    RunFor(0.2);
    Kavo::Game::PlayerHud* tag = CopyOf(0, 0)->Hud.Get();
    auto say = [&](int playerId, const char* text) {
        On(0, [&] {
            EventCenter::Broadcast(EGameEvent::eGameEvent_ReceiveNewChatMsg, ChatMessageArgs(playerId, "nick", text));
        });
    };
    auto bubble = [&] { return tag->textMessage->text; };
    say(Actor(0), "first");
    RunFor(3);
    EXPECT_EQ(bubble(), "first");
    say(Actor(0), "second");
    say(Actor(1), "not mine");
    RunFor(4.5);
    EXPECT_EQ(bubble(), "second");
    RunFor(1);
    EXPECT_EQ(bubble(), "");
    // Each message sounds once, on the tag of the character that sent it.
    EXPECT_EQ(On(0, [] { return vorrel::AudioOutput::Current().CountPlays("ChatMessage"); }), 3);
}

TEST_F(CharacterControlsTest, ACharacterOutOfViewShowsAnEmptyTagUntilItComesBack) {
    StartRoom(2);
    SpawnCharacter(0, {0, 0, 0});
    SpawnCharacter(1, {0, 0, 10});
    RunFor(0.5);
    Kavo::Game::PlayerHud* tag = CopyOf(0, 1)->Hud.Get();
    // Headless, the tag stays as it was made, wherever the camera looks.
    const vorrel::Vector3 made = tag->transform().Position();
    On(0, [&] { CopyOf(0, 0)->CameraRoot->Get<vorrel::CameraController>()->SetRotationAngles(0, 180); });
    RunFor(0.3);
    EXPECT_EQ(tag->textName->text, "Player2");
    EXPECT_TRUE(tag->transform().Position() == made);
    ShowScreens(2);
    auto* rig = On(0, [&] { return CopyOf(0, 0)->CameraRoot->Get<vorrel::CameraController>(); });
    struct Case {
        const char* name;
        float yaw;
        bool shown;
    };
    for (Case c : {Case{"ahead", 0, true}, Case{"behind", 180, false}, Case{"beside", 90, false},
                   Case{"ahead again", 0, true}}) {
        SCOPED_TRACE(c.name);
        On(0, [&] { rig->SetRotationAngles(0, c.yaw); });
        RunFor(0.3);
        EXPECT_EQ(tag->textName->text, c.shown ? "Player2" : "");
        EXPECT_EQ(CopyOf(0, 0)->Hud->textName->text, "Player1");
    }
    // Shown, the tag sits on the screen above the character.
    const vorrel::Vector3 above = On(0, [&] {
        return vorrel::Camera::Main()->WorldToScreenPoint(CopyOf(0, 1)->transform().Position() + vorrel::Vector3{0, 1.5f, 0});
    });
    const vorrel::Vector3 at = tag->transform().Position();
    EXPECT_NEAR(at.x, above.x, 1.0f);
    EXPECT_NEAR(at.y, above.y, 1.0f);
    EXPECT_EQ(tag->transform().Parent()->Owner().name, "Hud");
}

}  // namespace
}  // namespace Kavo::Scenes::testing
