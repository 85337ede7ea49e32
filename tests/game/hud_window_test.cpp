/*
 * Runs the HUD window of a game mode inside a simulated room with one client and checks what the
 * player would see. Each test builds a small scene, then drives the window either by publishing
 * round state as room properties or by calling and tapping it directly, lets some simulated time
 * pass and reads back texts and node visibility. Work that needs a current client goes through On,
 * which makes client 0 current for the length of one callback. A window has to be built before
 * anything is published, because the state is written under the key of the round that Build
 * creates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/device/device.h"
#include "engine/ui/canvas.h"
#include "game/character/joystick_input.h"
#include "game/core/game_manager.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/property_keys.h"
#include "game/core/round_lifecycle.h"
#include "game/modes/catch_hat/catch_hat_mode_window.h"
#include "game/modes/change_body/change_body_mode_window.h"
#include "game/modes/escape/escape_mode_window.h"
#include "game/modes/glass_bridge/glass_bridge_mode_window.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_window.h"
#include "game/modes/move_grid/move_grid_mode_window.h"
#include "game/modes/parkour/parkour_mode_window.h"
#include "game/modes/pinball/pinball_mode_window.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "game/modes/run_chase/run_chase_mode_window.h"
#include "game/modes/tug_of_war/tug_of_war_mode_window.h"
#include "game/modes/vorrel/vorrel_mode_window.h"
#include "game/ui/ads/ads_controller.h"
#include "game/ui/hud/mode_window_layout.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"
#include "room_gathering.h"

using namespace Kavo::Game;
using vorrel::GameObject;

namespace {

// Goes both into the simulation settings and into the gathering call in SetUp, so the two cannot
// drift apart.
constexpr const char* kVersion = "HudTest_1";
using Keys = Client::Net::Extension::RoomPropertyType;
using AddWindow = std::function<ModeWindow*(vorrel::Transform& canvas)>;

// Returns a factory rather than a window, so a table can name a window type before any canvas
// exists; Build calls the factory later. Erasing the type to ModeWindow lets one table mix the
// windows of different modes. The object name "Window" matters too: some tests look it up to
// destroy the window.
template <class W>
AddWindow Adds() {
    return [](vorrel::Transform& canvas) -> ModeWindow* { return AddModeWindow<W>(canvas, "Window"); };
}

/// A round that only holds its mode's state: switched off, it runs no step, and the test writes
/// the state and the countdowns.
class HeldRound : public RoundLifecycle {
public:
    explicit HeldRound(GameMode mode) : RoundLifecycle(mode) {}
    // The creation work of the base class still runs; only what would follow it is held back. With
    // the round left enabled, its own steps could overwrite the state that a test has just
    // published.
    void OnCreate() override {
        RoundLifecycle::OnCreate();
        SetEnabled(false);
    }
};

/// The network logic of a mode, counting its releases.
class CountingMode : public BaseNetworkMode {
public:
    // The count lives in the fixture and not here, because the game manager owns this object and
    // may be gone by the time a test reads the number. The fixture must therefore outlive the
    // mode.
    explicit CountingMode(int& released) : released(released) {}
    void Initialize() override {}
    bool Update() override { return true; }
    // Every call adds one, so a second release shows up as 2 instead of passing unnoticed.
    void UnInitialize() override { ++released; }
    void OnSerializeView(vorrel::net::NetStream&, const vorrel::net::NetMessageInfo&) override {}
    int& released;
};

/// One client alone in a room, with the game manager, a held round and a window of the family.
class HudTest : public ::testing::Test {
public:
    // The scope lives until fn has returned, so everything inside the callback sees client 0 as
    // current. The result is handed through with its exact type, which lets a test assert on a
    // value computed inside.
    template <class F>
    decltype(auto) On(F&& fn) {
        vorrel::ContextScope scope(sim->Client(0));
        return fn();
    }

    void SetUp() override {
        // Frames last 0.05 s, and the waits in the tests are chosen with that in mind: RunFor(0.3)
        // spans about six frames. A change of the frame time changes what those waits cover.
        vorrel::net::SimulationSettings settings;
        settings.clients = 1;
        settings.frameTime = 0.05;
        settings.appVersion = kVersion;
        sim = std::make_unique<vorrel::net::Simulation>(settings);
        // A fatal failure here makes the test framework skip the test body, so the tests can count
        // on CurrentRoom being there.
        ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, 1, kVersion));
        // The home scene, in case the home screen is not part of this program.
        if (!vorrel::SceneRegistry::Has("Main")) vorrel::SceneRegistry::Register("Main", [](vorrel::ClientContext&) {});
    }

    /// Builds the scene (game manager, a held round of `roundMode` and the window) and runs its
    /// first frame.
    ModeWindow* Build(const AddWindow& add, GameMode roundMode) {
        // The manager and the round come first and the window last, so the window finds both on
        // its first frame. Everything is created in one callback, with no frame running in between
        // on a half-built scene.
        ModeWindow* window = On([&] {
            manager = GameManager::CreateInScene();
            manager->baseNetworkMode = std::make_unique<CountingMode>(released);
            round = vorrel::CreateObject("Round")->Add<HeldRound>(roundMode);
            GameObject* hud = vorrel::CreateObject("Hud");
            hud->Add<vorrel::Canvas>();
            return add(hud->transform);
        });
        // One frame at the frame time set in SetUp.
        sim->RunFor(0.05);
        return window;
    }

    /// Publishes the round state (under the held round's key) and the countdowns; the window
    /// sees them a few frames later.
    void Publish(int state, int enterArena = 0, int roundStart = 0, int remaining = 0) {
        // All four properties are written in one call, and the countdowns left out are written as
        // 0. A value from an earlier Publish therefore cannot linger: after (EnterArenaCountdown,
        // 4), publishing (RoundStartCountdown, 0, 2) puts the arena countdown back to 0. Needs a
        // round from Build, whose settings supply the state key.
        On([&] {
            Net().CurrentRoom()->SetCustomProperties({{round->Settings().stateKey, state},
                                                       {Keys::EnterArenaCountdown, enterArena},
                                                       {Keys::RoundStartCountdown, roundStart},
                                                       {Keys::GameRunningTime, remaining}});
        });
        // The change travels through the simulated network before the window can read it, hence
        // several frames and not one.
        sim->RunFor(0.3);
    }
    // Convenience form for real states. The integer form stays available for numbers outside the
    // enum, such as the 9 used below.
    void Publish(RoundState state, int enterArena = 0, int roundStart = 0, int remaining = 0) {
        Publish(static_cast<int>(state), enterArena, roundStart, remaining);
    }

    vorrel::net::NetClient& Net() { return sim->Net(0); }
    // Null covers both cases, no object of that name and an object without a button, so callers
    // need a single check.
    vorrel::Button* ButtonNamed(const char* name) {
        return On([&]() -> vorrel::Button* {
            GameObject* object = vorrel::FindByName(name);
            return object ? object->Get<vorrel::Button>() : nullptr;
        });
    }
    /// Taps a button as a person would; false when it is not there to tap.
    bool Tap(const char* name) {
        vorrel::Button* button = ButtonNamed(name);
        // The click runs with the client current, and its own result is passed on, so finding the
        // button is not enough for true.
        return button && On([&] { return button->Click(); });
    }
    // A missing text reads "(none)", which differs from the empty string. A test that expects ""
    // therefore also proves that the text element exists.
    static std::string TextOf(const vorrel::Weak<vorrel::Text>& text) { return text ? text->text : "(none)"; }
    // A reference whose object is gone counts as not shown, and so does an object hidden by an
    // inactive parent. A false result alone does not tell these cases apart.
    static bool Shown(const vorrel::Weak<GameObject>& object) { return object && object->ActiveInHierarchy(); }
    void TearDown() override {
        // The data path has to be asked for while the client still exists, so the folder is
        // removed before the simulation is reset. The error code overload keeps a failed removal
        // from throwing out of the clean-up.
        if (!sim) return;
        std::error_code error;
        std::filesystem::remove_all(sim->Client(0).Service<vorrel::Device>().DataPath(), error);
        sim.reset();
    }
    // The count is not reset between the passes of a test, so callers take it beforehand and
    // compare the difference.
    int FinishedGames() {
        return On([] { return MGUserDataController::GetGameFinishCount(); });
    }

    std::unique_ptr<vorrel::net::Simulation> sim;
    // These pointers do not own anything: the objects belong to the scene, and each Build replaces
    // both. After a scene load or a Destroy they must not be used until the next Build.
    GameManager* manager = nullptr;
    HeldRound* round = nullptr;
    // Shared by every CountingMode the fixture makes; a test with several passes sets it back to 0
    // itself.
    int released = 0;
};

TEST_F(HudTest, TextsFollowTheRoundState) {
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    struct Case {
        RoundState state;
        int enterArena, roundStart, remaining;
        bool tips, timePanel;
        std::string countdown, time;
    };
    // The rows run in order on the same window, so a row can depend on the one before it. 75
    // seconds give 75 / 60 = 1 minute and 15 seconds, "01:15"; the last two rows publish 0 and
    // expect that text to stay, in the final one behind a hidden panel.
    const std::vector<Case> cases = {
        {RoundState::WaitForPersons, 0, 0, 0, true, false, "", ""},
        {RoundState::EnterArenaCountdown, 4, 0, 0, false, false, "4", ""},
        {RoundState::RoundStartCountdown, 0, 2, 0, false, false, "2", ""},
        {RoundState::RoundRunning, 0, 0, 75, false, true, "", "01:15"},
        // With no time left the last time stays.
        {RoundState::RoundRunning, 0, 0, 0, false, true, "", "01:15"},
        {RoundState::RoundOver, 0, 0, 0, false, false, "", "01:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Publish(c.state, c.enterArena, c.roundStart, c.remaining);
        EXPECT_EQ(Shown(window->waitRoomTips), c.tips);
        EXPECT_EQ(Shown(window->leftTimeNode), c.timePanel);
        EXPECT_EQ(TextOf(window->countDownTime), c.countdown);
        EXPECT_EQ(TextOf(window->leftTime), c.time);
        // The single client is the 1 of "1/24", and the count has to stay the same through all the
        // states.
        EXPECT_EQ(TextOf(window->survivorNum), "1/24");
    }
}

TEST_F(HudTest, AnUnknownStateOnlyHidesTheWaitingHint) {
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    Publish(RoundState::WaitForPersons);
    // The detour through a countdown makes the window leave the waiting state and come back, so
    // the hint asserted next was shown again and is not just the initial look.
    Publish(RoundState::EnterArenaCountdown, 3);
    Publish(RoundState::WaitForPersons);
    ASSERT_TRUE(Shown(window->waitRoomTips));
    // 9 is no known state. Both countdowns are 1, so a window that wrote either of them in this
    // state would fail the check for an empty text.
    Publish(9, 1, 1, 1);
    EXPECT_FALSE(Shown(window->waitRoomTips));
    EXPECT_EQ(TextOf(window->countDownTime), "");
}

TEST_F(HudTest, AWindowReadsOnlyTheRoundOfItsOwnMode) {
    ModeWindow* window = Build(Adds<ParkourModeWindow>(), GameMode::Puppets);
    // The state goes out under the key of the Puppets round, where the Parkour window does not
    // look. It keeps its waiting hint, and the published 3 does not reach its countdown text.
    Publish(RoundState::EnterArenaCountdown, 3);
    EXPECT_TRUE(Shown(window->waitRoomTips));
    EXPECT_EQ(TextOf(window->countDownTime), "");
}

// One row per window type: how to build it, which mode it must report and which parts it fills
// while a round runs. The panel and its text are separate flags because a mode can show the panel
// and leave the text empty.
struct Member {
    const char* name;
    GameMode mode;
    AddWindow add;
    bool timePanel, timeText, survivors;
};

// The test framework finds this by argument lookup when it prints a parameter. Without it a row
// would be printed as raw bytes.
void PrintTo(const Member& member, std::ostream* out) { *out << member.name; }

class HudMemberTest : public HudTest, public ::testing::WithParamInterface<Member> {};

TEST_P(HudMemberTest, ShowsTheRunningRoundAsItsModeWants) {
    const Member& member = GetParam();
    ModeWindow* window = Build(member.add, member.mode);
    EXPECT_EQ(window->Mode(), member.mode);
    // 605 seconds are 10 minutes and 5 seconds, so the windows that write the time must show
    // "10:05".
    Publish(RoundState::RoundRunning, 0, 0, 605);
    EXPECT_EQ(Shown(window->leftTimeNode), member.timePanel);
    EXPECT_EQ(TextOf(window->leftTime), member.timeText ? "10:05" : "");
    EXPECT_EQ(TextOf(window->survivorNum), member.survivors ? "1/24" : "");
}

// Most rows want all three parts. TugofWar shows the panel without time or survivor text, while
// RunChase and LightningBolt have no time display but do count survivors. The name becomes part of
// the test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Family, HudMemberTest,
    ::testing::Values(Member{"Puppets", GameMode::Puppets, Adds<PuppetsModeWindow>(), true, true, true},
                      Member{"Parkour", GameMode::Parkour, Adds<ParkourModeWindow>(), true, true, true},
                      Member{"TugofWar", GameMode::TugofWar, Adds<TugofWarModeWindow>(), true, false, false},
                      Member{"GlassBridge", GameMode::GlassBridge, Adds<GlassBridgeModeWindow>(), true, true, true},
                      Member{"Vorrel", GameMode::Vorrel, Adds<VorrelModeWindow>(), true, true, true},
                      Member{"RunChase", GameMode::RunChase, Adds<RunChaseModeWindow>(), false, false, true},
                      Member{"MoveGrid", GameMode::MoveGrid, Adds<MoveGridModeWindow>(), true, true, true},
                      Member{"Escape", GameMode::Escape, Adds<EscapeModeWindow>(), true, true, true},
                      Member{"CatchHat", GameMode::CatchHat, Adds<CatchHatModeWindow>(), true, true, true},
                      Member{"ChangeBody", GameMode::ChangeBody, Adds<ChangeBodyModeWindow>(), true, true, true},
                      Member{"LightningBolt", GameMode::LightningBolt, Adds<LightningBoltModeWindow>(), false, false,
                             true},
                      Member{"HideAndSeek", GameMode::HideAndSeek, Adds<HideAndSeekModeWindow>(), true, true, true}),
    [](const ::testing::TestParamInfo<Member>& info) { return std::string(info.param.name); });

TEST_F(HudTest, EachMemberPublishesItselfWhileItLives) {
    Build(Adds<HideAndSeekModeWindow>(), GameMode::HideAndSeek);
    On([&] {
        // Each window type has an instance slot of its own, so a living HideAndSeek window must
        // leave the Puppets slot empty. The slots are read with the client current.
        EXPECT_NE(*HideAndSeekModeWindow::mInstance, nullptr);
        EXPECT_EQ(*PuppetsModeWindow::mInstance, nullptr);
        vorrel::Destroy(vorrel::FindByName("Window"));
    });
    // Gives the destruction some frames to take effect before the slot is read again.
    sim->RunFor(0.1);
    On([&] {
        EXPECT_EQ(*HideAndSeekModeWindow::mInstance, nullptr);
    });
}

TEST_F(HudTest, TheFirstResultOfTheSceneShowsItsPanelAndCountsOneFinishedGame) {
    struct Case {
        bool first, second;
    };
    // The second result disagrees with the first in two of the cases, which shows that the first
    // one decides the panel. The third covers a plain repeat of a loss.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.first ? "win" : "loss") + " then " + (c.second ? "win" : "loss"));
        ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
        const int before = FinishedGames();
        EXPECT_FALSE(Shown(window->resultNode));
        On([&] { window->ShowResult(c.first); });
        // A mode that reports the result every frame of its round over changes nothing more.
        for (int frame = 0; frame < 60; ++frame) {
            On([&] { window->ShowResult(c.second); });
            sim->RunFor(0.05);
        }
        EXPECT_TRUE(Shown(window->resultNode));
        EXPECT_EQ(Shown(window->winNode), c.first);
        EXPECT_EQ(Shown(window->failNode), !c.first);
        EXPECT_EQ(FinishedGames(), before + 1);
        // The next pass builds objects with the same names on the same client. Those left over
        // from this pass would still be found by name and would mix the two scenes.
        On([&] {
            vorrel::Destroy(vorrel::FindByName("Hud"));
            vorrel::Destroy(vorrel::FindByName("Round"));
            vorrel::Destroy(vorrel::FindByName("GameManager"));
        });
        sim->RunFor(0.05);
    }
}

class HudTournamentTest : public HudTest {
public:
    /// A tournament of three modes at round `index`.
    KnockoutModeManager* StartTournament(int index) {
        return On([&] {
            // Created under the manager's own object name, and by the tests before Build, so the
            // tournament is already there when the window starts. The index counts from 0, so with
            // three rounds index 2 is the last one.
            auto* tournament = vorrel::CreateObject(KnockoutModeManager::ObjectName)->Add<KnockoutModeManager>();
            tournament->gameModes = {GameMode::Puppets, GameMode::Parkour, GameMode::Vorrel};
            tournament->roundCount = 3;
            tournament->modeIndex = index;
            return tournament;
        });
    }
};

TEST_F(HudTournamentTest, AWinnerBeforeTheLastRoundGoesOnWithoutAPanelOnce) {
    KnockoutModeManager* tournament = StartTournament(0);
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    const int before = FinishedGames();
    On([&] { window->ShowResult(true); });
    On([&] { window->ShowResult(true); });
    // Starting from 0, a window that passed on both results would have moved the index to 2.
    EXPECT_EQ(tournament->modeIndex, 1) << "told the tournament once";
    EXPECT_FALSE(Shown(window->resultNode));
    // The tournament goes on, so this win is not yet a finished game.
    EXPECT_EQ(FinishedGames(), before);
    // The change of room under way shows no disconnect panel.
    On([&] { window->OnShowUIDisconnect(); });
    EXPECT_FALSE(Shown(window->disconnectNode));
}

TEST_F(HudTournamentTest, ALoserBeforeTheLastRoundSeesTheFailPanel) {
    KnockoutModeManager* tournament = StartTournament(1);
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    const int before = FinishedGames();
    On([&] { window->ShowResult(false); });
    // Losing ends the tournament for this player: the panel shows, the game counts as finished and
    // the index stays where it was.
    EXPECT_TRUE(window->isKnockoutResultShowed);
    EXPECT_TRUE(Shown(window->failNode));
    EXPECT_EQ(FinishedGames(), before + 1);
    EXPECT_EQ(tournament->modeIndex, 1);
}

TEST_F(HudTournamentTest, InTheLastRoundEveryResultShows) {
    StartTournament(2);
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    const int before = FinishedGames();
    On([&] { window->ShowResult(true); });
    EXPECT_TRUE(Shown(window->winNode));
    // The flag marks a tournament lost before its last round. The last round shows its result like
    // a game outside a tournament and leaves the flag alone.
    EXPECT_FALSE(window->isKnockoutResultShowed);
    EXPECT_EQ(FinishedGames(), before + 1);
}

TEST_F(HudTest, EveryWayHomeReleasesTheModeAndLoadsMain) {
    struct Way {
        const char* name;
        std::function<void(HudTest&, ModeWindow&)> leave;
    };
    // Each entry brings up its own panel and ends with the tap that leaves the game, so the checks
    // in the loop below are the same for all of them.
    const std::vector<Way> ways = {
        {"confirmed back home",
         [](HudTest& t, ModeWindow& w) {
             EXPECT_TRUE(t.Tap("backHomeBtn"));
             EXPECT_TRUE(Shown(w.comfirmBackNode));
             EXPECT_TRUE(t.Tap("yesBackBtn"));
         }},
        {"result panel",
         [](HudTest& t, ModeWindow& w) {
             t.On([&] { w.ShowResult(false); });
             EXPECT_TRUE(t.Tap("resultQuitBtn"));
         }},
        {"disconnect panel",
         [](HudTest& t, ModeWindow& w) {
             t.On([&] { w.OnShowUIDisconnect(); });
             EXPECT_TRUE(Shown(w.disconnectNode));
             EXPECT_TRUE(t.Tap("disconnectBackBtn"));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Starts each pass in a fresh scene, so nothing from the pass before is left when Build
        // looks for its objects.
        On([&] { sim->Client(0).scenes.Load("Main"); });
        sim->RunFor(0.1);
        ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
        released = 0;
        // Taken after the load above, so the only entry that may be added is the one caused by
        // leaving.
        const size_t scenesBefore = sim->Client(0).scenes.History().size();
        way.leave(*this, *window);
        // No frame has run since the tap, so the release and the hiding of the nodes must happen
        // within the tap itself. The scene change gets its time further down.
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(Shown(window->resultNode));
        EXPECT_FALSE(Shown(window->gameNode));
        sim->RunFor(0.1);
        const auto& history = sim->Client(0).scenes.History();
        // Exactly one more entry also rules out a second load of the home scene.
        ASSERT_EQ(history.size(), scenesBefore + 1);
        EXPECT_EQ(history.back(), "Main");
        On([] { EXPECT_EQ(*PuppetsModeWindow::mInstance, nullptr); });
    }
}

TEST_F(HudTest, TheWayHomeAsksForAnInterstitialWhenThereIsAnAdvertController) {
    On([] {
        GameObject* ads = vorrel::CreateObject("AdsController");
        ads->Add<AdsController>();
    });
    sim->RunFor(1);
    // Checked before leaving, since without a loaded advert the count of opened ones at the end
    // would say nothing about the way home.
    ASSERT_EQ(On([] { return vorrel::AdsSdk::Current().Stats(vorrel::AdFormat::Interstitial).loaded; }), 1);
    Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    EXPECT_TRUE(Tap("backHomeBtn"));
    EXPECT_TRUE(Tap("yesBackBtn"));
    sim->RunFor(0.5);
    // The advert shows by chance (900 in 1001); this seed draws a show.
    EXPECT_EQ(On([] { return vorrel::AdsSdk::Current().Stats(vorrel::AdFormat::Interstitial).opened; }), 1);
}

TEST_F(HudTest, NoKeepsThePlayerInTheGame) {
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    EXPECT_TRUE(Tap("backHomeBtn"));
    EXPECT_TRUE(Tap("noBackBtn"));
    EXPECT_FALSE(Shown(window->comfirmBackNode));
    // Opening the question and answering no must not touch the network mode; only the confirmed
    // way home releases it.
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(Shown(window->gameNode));
}

TEST_F(HudTest, ALostConnectionShowsTheDisconnectPanelWhereTheModeHasOne) {
    struct Case {
        const char* name;
        AddWindow add;
        GameMode mode;
        bool panel;
    };
    // The GlassBridge row passes whether its window has no such node or only keeps it hidden, as
    // Shown is false for both.
    const std::vector<Case> cases = {{"Puppets", Adds<PuppetsModeWindow>(), GameMode::Puppets, true},
                                     {"GlassBridge", Adds<GlassBridgeModeWindow>(), GameMode::GlassBridge, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass before ended with a lost connection, so each case gets a new simulation and
        // room. The framework's own SetUp and TearDown surround the test, which keeps the calls
        // paired.
        TearDown();
        SetUp();
        ModeWindow* window = Build(c.add, c.mode);
        On([&] { Net().Disconnect(); });
        sim->RunFor(0.2);
        EXPECT_EQ(Shown(window->disconnectNode), c.panel);
    }
}

TEST_F(HudTest, NoDisconnectPanelOnceTheTournamentHasTheResult) {
    ModeWindow* window = Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    // Set by hand, so the rule is tested without a tournament: the flag alone must hold the panel
    // back.
    window->isKnockoutResultShowed = true;
    On([&] { window->OnShowUIDisconnect(); });
    EXPECT_FALSE(Shown(window->disconnectNode));
}

TEST_F(HudTest, TheJumpButtonPulsesTheSharedJumpFlag) {
    Build(Adds<PuppetsModeWindow>(), GameMode::Puppets);
    vorrel::Button* jump = ButtonNamed(kJumpButtonName);
    ASSERT_NE(jump, nullptr);
    On([&] { jump->Click(); });
    On([] { EXPECT_TRUE(*JoystickInput::isJump); });
    // The second press comes one frame after the first, so two presses overlap within one short
    // stretch of time.
    sim->RunFor(0.05);
    On([&] { jump->Click(); });
    sim->RunFor(0.1);
    // The first press's release ends the pulse; the second adds one more release, no restart.
    On([] { EXPECT_FALSE(*JoystickInput::isJump); });
    On([&] { jump->Click(); });
    // No frame runs between the press and this call, so the jump is still held when the window
    // goes.
    On([&] { vorrel::Destroy(vorrel::FindByName("Window")); });
    sim->RunFor(0.02);
    // A jump held at a scene change does not carry over.
    On([] { EXPECT_FALSE(*JoystickInput::isJump); });
}

}  // namespace
