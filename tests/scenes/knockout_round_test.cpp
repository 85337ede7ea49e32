/*
 * Checks how a tournament moves from round to round without playing any mode: the tests call
 * EnterNextRound or ExitRound on a client's manager and then watch scenes, banner and room while
 * simulated time runs. PlayFirstRound takes the players from the home screen into the first
 * round's scene, which must be registered before that. Empty scenes fill in for modes that have
 * none, and they stay registered for the whole process, so later tests see them too.
 */
#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/game_util.h"
#include "game/network/lobby_manager.h"
#include "knockout_fixture.h"
#include "scenes/main/main_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::GameMode;
using Kavo::Game::KnockoutModeManager;

/// Empty scenes under the names of the modes that have no scene yet, except `missing`.
void RegisterStandInScenes(const std::vector<std::string>& missing = {}) {
    // Mode numbers start at 1 and include ModeNum, hence the bounds.
    for (int number = 1; number <= GameUtil::ModeNum; ++number) {
        const std::string scene = NetworkLobby::LobbyManager::SceneNameOf(static_cast<GameMode>(number));
        // A scene that is already registered is kept, be it a mode's real one or an empty one from
        // an earlier test.
        if (vorrel::SceneRegistry::Has(scene) || std::count(missing.begin(), missing.end(), scene)) continue;
        vorrel::SceneRegistry::Register(scene, [](vorrel::ClientContext&) { vorrel::CreateObject("Ground"); });
    }
}

class TournamentManager : public TournamentScenario {
protected:
    /// `count` players enter a tournament of `modes` and reach the first round's scene.
    void PlayFirstRound(int count, const std::string& modes, const std::string& firstScene) {
        Start(count);
        EnterTournament(modes);
        ASSERT_TRUE(RunUntil([&] {
            for (int i = 0; i < count; ++i)
                if (SceneOf(i) != firstScene) return false;
            return true;
        }));
    }
};

TEST_F(TournamentManager, JoiningReadsTheRoomsModesKeepsTheManagerAndLoadsTheFirstRound) {
    RegisterStandInScenes();
    PlayFirstRound(1, "1_7_3", "PuppetsScene");
    KnockoutModeManager* manager = Manager(0);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject().name, "KnockoutModeManager");
    // The list keeps the order of the text: "1_7_3" gives modes 1, 7 and 3, unsorted.
    EXPECT_EQ(manager->gameModes, (std::vector<GameMode>{GameMode::Puppets, GameMode::RunChase, GameMode::TugofWar}));
    EXPECT_EQ(manager->roundCount, 3);
    On(0, [] {
        EXPECT_EQ(GameUtil::MaxPlayersPerRoom(), 32);
        EXPECT_EQ(GameUtil::StartPlayersPerRoom(), 16);
    });
    const bool expectedFirst[] = {true, false, false}, expectedLast[] = {false, false, true};
    for (int index = 0; index < 3; ++index) {
        // The index is moved by hand, without loading scenes, to ask about each position: of three
        // rounds, 0 is the first and 2 the last.
        manager->modeIndex = index;
        EXPECT_EQ(manager->IsFirstRound(), expectedFirst[index]) << index;
        EXPECT_EQ(manager->IsLastRound(), expectedLast[index]) << index;
    }
    // Back to the round whose scene is really loaded.
    manager->modeIndex = 0;
}

TEST_F(TournamentManager, WinnerSeesTheBannerThreeSecondsThenTheNextRoundAndTheLastRoundGoesNowhere) {
    RegisterStandInScenes();
    PlayFirstRound(1, "1_7_3", "PuppetsScene");
    KnockoutModeManager* manager = Manager(0);
    On(0, [&] { manager->EnterNextRound(); });
    EXPECT_TRUE(manager->nextRoundUINode->ActiveSelf());
    // 2.9 s and then 3.1 s after the call lie on either side of the 3 s banner.
    Sim().RunFor(2.9);
    EXPECT_EQ(SceneOf(0), "PuppetsScene");
    EXPECT_TRUE(manager->nextRoundUINode->ActiveSelf());
    Sim().RunFor(0.2);
    EXPECT_EQ(SceneOf(0), "RunChaseScene");
    EXPECT_FALSE(manager->nextRoundUINode->ActiveSelf());
    // The same object lives on through the load, so the pointer taken in the first round stays
    // usable in the later ones.
    EXPECT_EQ(Manager(0), manager) << "kept across the load";
    EXPECT_TRUE(Net(0).InRoom());
    On(0, [&] { manager->EnterNextRound(); });
    Sim().RunFor(3.2);
    EXPECT_EQ(SceneOf(0), "TugofWarScene");
    EXPECT_TRUE(manager->IsLastRound());
    // At index 2 of 3 the call changes nothing: no banner, no load, and the index does not run
    // past the list.
    On(0, [&] { manager->EnterNextRound(); });
    Sim().RunFor(3.2);
    EXPECT_EQ(manager->modeIndex, 2);
    EXPECT_EQ(SceneOf(0), "TugofWarScene");
    EXPECT_FALSE(manager->nextRoundUINode->ActiveSelf());
}

TEST_F(TournamentManager, LoserIsOutOfTheRoomTwoSecondsAfterTheResult) {
    RegisterStandInScenes();
    // Two players, so that one stays behind in the room and can see the other go.
    PlayFirstRound(2, "5_2_9", "GlassBridgeScene");
    On(1, [&] { Manager(1)->ExitRound(); });
    Sim().RunFor(1.9);
    EXPECT_TRUE(Net(1).InRoom());
    Sim().RunFor(0.2);
    EXPECT_FALSE(Net(1).IsConnected());
    // Client 0 learns of the departure through the relay, so its player count may drop a little
    // later.
    ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->PlayerCount() == 1; }, 1));
}

TEST_F(TournamentManager, ARoundWithoutASceneEndsTheTournamentAndGoesHome) {
    // Scenes are registered for the whole process: an earlier test in it may have built this one.
    if (vorrel::SceneRegistry::Has("EscapeScene")) GTEST_SKIP() << "needs a mode without a scene";
    RegisterStandInScenes({"EscapeScene"});
    PlayFirstRound(1, "1_9_4", "PuppetsScene");
    On(0, [&] { Manager(0)->EnterNextRound(); });
    // The 3.2 s leave room for the 3 s banner before the missing second scene ends the tournament.
    ASSERT_TRUE(RunUntil([&] { return SceneOf(0) == kMainScene; }, 3.2));
    EXPECT_EQ(Manager(0), nullptr) << "the home scene's lobby removed it";
    // The reason is a static of the class, so it can still be read after the manager is gone.
    On(0, [] { EXPECT_NE(KnockoutModeManager::StopReason->find("EscapeScene"), std::string::npos); });
    ASSERT_TRUE(RunUntil([&] { return !Net(0).IsConnected(); }, 1));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
