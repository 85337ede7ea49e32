// The status calls every client runs on its copy of a character: markers, death by order, skins,
// disguises and teams, the move grid's colours, and the hide-and-seek death of one's own player.
#include <optional>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "game/character/player_hud.h"
#include "game/modes/change_body/change_body_mode.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "game/modes/move_grid/move_grid_mode.h"
#include "game/ui/hud/mode_window_layout.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::CharacterState;
using vorrel::net::IntArray;

/// What the move grid and change-body managers were told on one client.
struct RecordingModes : Kavo::Game::MoveGridManageLink, Kavo::Game::ChangeBodyManageLink {
    // Calls in the order they arrived. Tests compare the whole list, so a missing, extra or
    // reordered call fails.
    std::vector<std::string> calls;
    // Records only the total: arrays of 2, 1, 0 and 1 entries give "assign 4". How the ids are
    // split between the colours is not recorded.
    void RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                         std::vector<int> yellow) override {
        calls.push_back("assign " + std::to_string(red.size() + blue.size() + green.size() + yellow.size()));
    }
    void RPC_SetColor(int color) override { calls.push_back("set " + std::to_string(color)); }
    void RPC_ChangeColor(int color) override { calls.push_back("change " + std::to_string(color)); }
    void EndGrouping() override { calls.push_back("grouped"); }
};

// Gives each client its own recorder in place of the mode managers. Tests that need no manager
// call StartRoom directly; modes then stays empty and TearDown has nothing to undo.
class CharacterStatusTest : public CharacterScenario {
protected:
    void StartWithModes(int clients, Kavo::Game::GameMode mode) {
        StartRoom(clients, mode);
        // The collider starts as a trigger, so a test can tell that putting on the disguise is
        // what made it solid.
        vorrel::Resources::RegisterTemplate("Test/Disguise", [](vorrel::GameObject& root) {
            root.Add<vorrel::BoxCollider>()->SetIsTrigger(true);
        });
        // Sized before any address is taken. Growing the vector later could move the recorders and
        // leave the Instance pointers dangling.
        modes.resize(static_cast<size_t>(clients));
        for (int i = 0; i < clients; ++i)
            On(i, [&] {
                RecordingModes& m = modes[static_cast<size_t>(i)];
                // Six bodies, so index 2 exists and index 9 does not.
                m.transformObj.assign(6, vorrel::Resources::LoadTemplate("Test/Disguise"));
                // Set inside On because every client has its own Instance; a test can take the
                // manager away from one client and leave the other's in place.
                Kavo::Game::MoveGridManageLink::Instance = &m;
                Kavo::Game::ChangeBodyManageLink::Instance = &m;
            });
    }
    // The recorders die with the fixture, so each client has to let go of its pointers first.
    void TearDown() override {
        for (int i = 0; i < static_cast<int>(modes.size()); ++i)
            On(i, [] {
                Kavo::Game::MoveGridManageLink::Instance = nullptr;
                Kavo::Game::ChangeBodyManageLink::Instance = nullptr;
            });
    }
    std::vector<RecordingModes> modes;
};

TEST_F(CharacterStatusTest, EffectSwitchShowsOnlyMarkersThatExist) {
    StartRoom(2);
    SpawnAll();
    // Client 0 is the master, which hands the markers out.
    for (int id : {-1, 3, 100}) SendOn(0, 1, "RPC_EffectSwitch", id, true);
    // The three ids before this have no marker: one is negative, 3 comes right after the valid 2,
    // and 100 is far out. After the wait no marker may be lit on either client.
    RunFor(0.3);
    for (int viewer : {0, 1})
        for (const auto& marker : CopyOf(viewer, 1)->gameEffect) EXPECT_FALSE(marker->ActiveSelf());
    SendOn(0, 1, "RPC_EffectSwitch", 2, true);
    RunFor(0.3);
    for (int viewer : {0, 1}) {
        EXPECT_TRUE(CopyOf(viewer, 1)->gameEffect[2]->ActiveSelf());
        EXPECT_FALSE(CopyOf(viewer, 1)->gameEffect[0]->ActiveSelf());
    }
}

TEST_F(CharacterStatusTest, DeathAndMarkersSentByAnyoneElseChangeNothingAndAreLoggedOncePerSender) {
    StartRoom(3);
    On(0, [&] {
        // Switched on before anything is sent, so that the first refusal is captured too.
        Client(0).log.enabled = true;
        Client(0).log.capture = true;
    });
    SpawnAll();
    // Client 2 is neither the owner of client 0's character nor the master.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SendOn(2, 0, "RPC_PlayerDead");
        SendOn(2, 0, "RPC_EffectSwitch", 0, true);
    }
    // The master does not decide a Puppets-like death either: a player's own client does.
    SendOn(0, 1, "RPC_PlayerDead");
    RunFor(1.0);
    // Looks at all three clients, since a call refused on one could still have been carried out on
    // another.
    for (int viewer = 0; viewer < 3; ++viewer) {
        SCOPED_TRACE(viewer);
        EXPECT_NE(CopyOf(viewer, 0)->characterState(), CharacterState::Dead);
        EXPECT_NE(CopyOf(viewer, 1)->characterState(), CharacterState::Dead);
        EXPECT_FALSE(CopyOf(viewer, 0)->gameEffect[0]->ActiveSelf());
    }
    // Client 2 sent RPC_PlayerDead three times, yet client 0 may hold one such line. The actor
    // number in the searched text keeps the master's own refused call out of the count.
    On(0, [&] {
        int refusals = 0;
        for (const auto& line : Client(0).log.captured)
            if (line.text.find("RPC_PlayerDead refused: sent by actor " + std::to_string(Actor(2))) != std::string::npos)
                ++refusals;
        EXPECT_EQ(refusals, 1);
    });
}

TEST_F(CharacterStatusTest, PlayerDeadOnADeadCharacterChangesNothing) {
    StartRoom(2);
    SpawnAll();
    // Flattens state, layer, skin visibility and each death effect's visibility into ints, so that
    // one comparison covers them all.
    auto snapshot = [&](int viewer) {
        Character* c = CopyOf(viewer, 0);
        std::vector<int> shown{static_cast<int>(c->characterState()), c->gameObject().layer,
                               c->SkinRoot->Owner().ActiveSelf()};
        for (const auto& effect : c->deadEffect) shown.push_back(effect->ActiveSelf());
        return shown;
    };
    SendOn(0, 0, "RPC_PlayerDead");
    ASSERT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == CharacterState::Dead; }));
    // Lets the first death finish on both clients, so that the snapshots do not catch it halfway.
    RunFor(0.3);
    const std::vector<int> dead[2] = {snapshot(0), snapshot(1)};
    EXPECT_EQ(ShownDeathEffects(*CopyOf(0, 0)), 1);
    SendOn(0, 0, "RPC_PlayerDead");
    SendOn(0, 0, "RPC_PlayerDead");
    RunFor(1.0);
    EXPECT_EQ(snapshot(0), dead[0]);
    EXPECT_EQ(snapshot(1), dead[1]);
}

TEST_F(CharacterStatusTest, ASkinWithoutAModelAddsNone) {
    StartRoom(3);
    struct Case {
        int skin;
        std::optional<std::string> model;
    };
    // Indexed by client: client 0 wears skin 7, which has a model, and the other two wear numbers
    // without one.
    const Case cases[] = {{7, "Skin_7"}, {0, std::nullopt}, {26, std::nullopt}};
    // Places the characters at x = 0, 3 and 6, so they do not stand in each other.
    for (int i = 0; i < 3; ++i) SpawnCharacter(i, {static_cast<float>(i) * 3, 0, 0}, cases[i].skin);
    for (int owner = 0; owner < 3; ++owner)
        for (int viewer = 0; viewer < 3; ++viewer) {
            SCOPED_TRACE(cases[owner].skin);
            Character* c = CopyOf(viewer, owner);
            if (!cases[owner].model) {
                EXPECT_EQ(c->SkinRoot->ChildCount(), 0);
                continue;
            }
            ASSERT_EQ(c->SkinRoot->ChildCount(), 1);
            EXPECT_EQ(c->SkinRoot->Child(0)->Owner().name, *cases[owner].model);
            const auto& bound = c->animator->BoundModel();
            // A model under SkinRoot is not enough: the animator must also have bound to its
            // parts, or it would have nothing to move.
            EXPECT_NE(std::find(bound.begin(), bound.end(), "Head"), bound.end());
        }
}

TEST_F(CharacterStatusTest, ADisguiseIsSolidForEverybodyButItsOwner) {
    StartWithModes(3, Kavo::Game::GameMode::ChangeBody);
    SpawnAll();
    SendOn(1, 0, "RPC_ChangeBody", 2);  // only the changer disguises itself
    SendOn(0, 0, "RPC_ChangeBody", 9);  // no such body
    RunFor(0.3);
    // One child is the ordinary skin alone, so neither the stranger's call nor the index past the
    // six bodies added anything.
    for (int viewer = 0; viewer < 3; ++viewer) EXPECT_EQ(CopyOf(viewer, 0)->SkinRoot->ChildCount(), 1);
    SendOn(0, 0, "RPC_ChangeBody", 2);
    RunFor(0.3);
    for (int viewer = 0; viewer < 3; ++viewer) {
        SCOPED_TRACE(viewer);
        vorrel::Transform* skinRoot = CopyOf(viewer, 0)->SkinRoot;
        ASSERT_EQ(skinRoot->ChildCount(), 2);
        // The ordinary skin stays as the first child and is only hidden; the disguise is added
        // after it.
        EXPECT_FALSE(skinRoot->Child(0)->Owner().ActiveSelf());
        auto* box = skinRoot->Child(1)->Owner().Get<vorrel::BoxCollider>();
        // Off on the owner's own client, so its character does not collide with the box it wears,
        // and on for the two others.
        EXPECT_EQ(box->Enabled(), viewer != 0);
        if (viewer != 0) {
            EXPECT_FALSE(box->isTrigger());
        }
    }
}

TEST_F(CharacterStatusTest, GroupingGivesTeamsAndTellsTheManager) {
    StartWithModes(3, Kavo::Game::GameMode::ChangeBody);
    SpawnAll();
    // Ids in the first array get team 1, those in the second team 2. The 99 beside the real actors
    // must not keep client 1 from getting its team.
    SendOn(0, 0, "RPC_Grouping", IntArray{Actor(0), Actor(2)}, IntArray{Actor(1), 99});
    SendOn(1, 1, "RPC_Grouping", IntArray{}, IntArray{Actor(0)});  // not the master
    SendOn(1, 0, "RPC_Grouping", IntArray{}, IntArray{Actor(0)});  // not on the sender's own character
    RunFor(0.3);
    for (int viewer = 0; viewer < 3; ++viewer) {
        SCOPED_TRACE(viewer);
        // Both refused calls would have moved this player to team 2, so team 1 shows that neither
        // was taken.
        EXPECT_EQ(CopyOf(viewer, 0)->team, 1);
        EXPECT_EQ(CopyOf(viewer, 1)->team, 2);
        EXPECT_EQ(CopyOf(viewer, 2)->team, 1);
        // A single entry: the manager hears of the accepted call once and of the refused ones not
        // at all.
        EXPECT_EQ(modes[static_cast<size_t>(viewer)].calls, std::vector<std::string>{"grouped"});
    }
}

TEST_F(CharacterStatusTest, ColourCallsReachTheMoveGridOnlyFromTheMastersOwnCharacter) {
    StartWithModes(2, Kavo::Game::GameMode::MoveGrid);
    SpawnAll();
    SendOn(0, 0, "RPC_AssignColor", IntArray{1, 2}, IntArray{3}, IntArray{}, IntArray{4});
    SendOn(0, 0, "RPC_ChangeColor", 3);
    SendOn(1, 0, "RPC_SetColor", 1);  // another player on the master's character
    SendOn(1, 1, "RPC_SetColor", 2);  // another player on its own character
    SendOn(0, 0, "RPC_SetColor", 3);
    RunFor(0.3);
    // The three calls of the master in sending order. "set 1" and "set 2" are absent, as they came
    // from client 1.
    const std::vector<std::string> expected{"assign 4", "change 3", "set 3"};
    EXPECT_EQ(modes[0].calls, expected);
    EXPECT_EQ(modes[1].calls, expected);
    // From here client 1 has no manager. The next call must pass without one, and the detached
    // recorder keeps its old list.
    On(1, [] { Kavo::Game::MoveGridManageLink::Instance = nullptr; });
    SendOn(0, 0, "RPC_SetColor", 2);
    RunFor(0.3);
    EXPECT_EQ(modes[1].calls, expected);
}

TEST_F(CharacterStatusTest, FlashLightFollowsTheSwitch) {
    StartRoom(1);
    Character* c = SpawnCharacter(0);
    EXPECT_FALSE(c->FlashLight->ActiveSelf());
    On(0, [&] { c->statusProcessor->SwitchFlashLight(true); });
    EXPECT_TRUE(c->FlashLight->ActiveSelf());
    On(0, [&] { c->statusProcessor->SwitchFlashLight(false); });
    EXPECT_FALSE(c->FlashLight->ActiveSelf());
}

TEST_F(CharacterStatusTest, InHideAndSeekOnesOwnDeathFlashesRedAndShakesInsteadOfShowingAnEffect) {
    StartRoom(2, Kavo::Game::GameMode::HideAndSeek);
    Kavo::Game::HideAndSeekModeWindow* windows[2];
    for (int i = 0; i < 2; ++i)
        On(i, [&] {
            vorrel::Transform& hud = vorrel::FindByName("Hud")->transform;
            windows[i] = Kavo::Game::AddModeWindow<Kavo::Game::HideAndSeekModeWindow>(hud, "HideAndSeekModeWindow");
            auto* mask = vorrel::CreateObject("RedMask")->Add<vorrel::Image>();
            // Starts fully transparent, so any alpha seen later comes from the flash.
            mask->color = {1, 0, 0, 0};
            windows[i]->RedMask = mask;
        });
    SpawnAll();
    RunFor(0.3);
    Character* own = CopyOf(0, 0);
    // In this mode players do not see their own name display or skin, while the other client still
    // shows the display.
    EXPECT_FALSE(own->Hud->gameObject().ActiveSelf());
    EXPECT_FALSE(own->SkinRoot->Child(0)->Owner().ActiveSelf());
    EXPECT_TRUE(CopyOf(1, 0)->Hud->gameObject().ActiveSelf());

    vorrel::Transform* rig = On(0, [] { return vorrel::Camera::Main()->transform().Parent(); });
    ASSERT_EQ(rig, &own->CameraRoot->transform);
    // Taken before the death; the shake is measured from here and has to end here.
    const vorrel::Vector3 rest = rig->LocalPosition();
    // Sets only the flag. The Dead state checked below has to follow from the frames that run
    // afterwards.
    On(0, [&] { own->inputProcessor->SetIsDead(true); });
    float reddest = 0, farthest = 0;
    // Keeps the peaks frame by frame, because both flash and shake are over when the run ends and
    // the final values would show neither.
    Sim().SetBeforeFrame([&](int index, vorrel::ClientContext&) {
        if (index != 0) return;
        reddest = std::max(reddest, windows[0]->RedMask->color.a);
        farthest = std::max(farthest, vorrel::Vector3::Distance(rig->LocalPosition(), rest));
    });
    RunFor(1.5);
    // Removed here because the hook refers to locals of this test.
    Sim().SetBeforeFrame(nullptr);

    EXPECT_EQ(own->characterState(), CharacterState::Dead);
    EXPECT_EQ(ShownDeathEffects(*own), 0);
    EXPECT_TRUE(own->extraEffect[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(own->extraEffect[1]->transform.Position().y, 0);
    // The tolerance is needed because samples are taken once a frame and may miss the exact peak.
    EXPECT_NEAR(reddest, 0.4f, 0.05f);
    EXPECT_FLOAT_EQ(windows[0]->RedMask->color.a, 0);
    EXPECT_GT(farthest, 0.1f);
    EXPECT_LT(vorrel::Vector3::Distance(rig->LocalPosition(), rest), 1e-4f);
    // The other client sees an ordinary death and no flash of its own.
    ASSERT_TRUE(RunUntil([&] { return CopyOf(1, 0)->characterState() == CharacterState::Dead; }));
    // The same death on the other client takes the usual path: one effect, no extra effect and a
    // mask that stays clear.
    EXPECT_EQ(ShownDeathEffects(*CopyOf(1, 0)), 1);
    EXPECT_FALSE(CopyOf(1, 0)->extraEffect[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(windows[1]->RedMask->color.a, 0);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
