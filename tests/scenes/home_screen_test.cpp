/*
 * Drives the home screen on a single client by clicking its controls, then checks the nodes shown,
 * the stored player data and the mode the lobby was told. SetUp makes the client current before it
 * loads the scene, since the screen's controllers are found through the current context. Calling
 * Open again loads the scene anew over the same stored data and so stands for the next start of
 * the game. TearDown deletes the data folder, so consent, coins and names do not leak into the
 * next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "game/network/lobby_manager.h"
#include "game/ui/home/player_show_ui_controller.h"
#include "game/ui/home/ui_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "scenes/main/main_scene.h"

namespace Kavo::Scenes {
namespace {

using Kavo::Game::GameMode;
using Kavo::Game::MGUserDataController;
using Kavo::Game::PlayerShowUIController;
using Kavo::Game::UIController;
using NetworkLobby::LobbyManager;

class HomeScreen : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMainScene();
        scope = std::make_unique<vorrel::ContextScope>(client);
        Open();
    }
    void TearDown() override {
        // The context is released first, but the client itself lives on as a member, so its data
        // path can still be read. The error code keeps a failed removal from throwing.
        scope.reset();
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(client.Service<vorrel::Device>().DataPath()), error);
    }
    /// Loads the home scene and runs its first frame.
    void Open() {
        client.scenes.Load(kMainScene);
        client.Tick(0.02f);
        client.Tick(0.02f);
        ASSERT_TRUE(UIController::mInstance);
    }
    // Looked up at each call, because Open loads the scene again and a kept reference could belong
    // to the screen before.
    UIController& Ui() { return **UIController::mInstance; }
    GameMode ChosenMode() { return LobbyManager::mInstance->gameMode; }
    /// Frames of 0.25 s, within the longest step a frame may take.
    void RunFor(float seconds) {
        // The margin keeps a rounding error from adding a frame. 14.5 s gives 58 frames, and a
        // time between steps is rounded up: 0.6 s gives 3.
        for (float t = 0; t < seconds - 1e-3f; t += 0.25f) client.Tick(0.25f);
    }

    // Declared before the scope that refers to it, so it is destroyed after it.
    vorrel::ClientContext client{"home", 11};
    std::unique_ptr<vorrel::ContextScope> scope;
};

TEST_F(HomeScreen, FirstStartShowsPrivacyPanelAndTickingStoresConsentAtOnce) {
    EXPECT_TRUE(Ui().gdprNode->ActiveSelf());
    EXPECT_FALSE(Ui().toggleAccept->IsOn());
    // The accept button stays locked until the box is ticked.
    EXPECT_FALSE(Ui().buttonAccept->CanClick());
    ASSERT_TRUE(Ui().toggleAccept->Click());
    EXPECT_TRUE(MGUserDataController::GetAcceptGDPRStatus()) << "stored before the panel is closed";
    ASSERT_TRUE(Ui().buttonAccept->Click());
    EXPECT_FALSE(Ui().gdprNode->ActiveSelf());
    // The next start keeps the panel closed.
    Open();
    EXPECT_FALSE(Ui().gdprNode->ActiveSelf());
    EXPECT_EQ(ChosenMode(), GameMode::Knockout) << "the tournament is preselected";
}

TEST_F(HomeScreen, DeletingGameDataForgetsConsentAndTheNicknameIsDrawnAgain) {
    Ui().toggleAccept->Click();
    Ui().buttonAccept->Click();
    Ui().nickNameInput->SetText("Zed");
    Ui().nickNameInput->Submit();
    ASSERT_EQ(MGUserDataController::GetNickName(), "Zed");
    MGUserDataController::AddCoin(40);

    // Walks the way a player would: back to the privacy panel, on to the data page, then to the
    // stored game data, where it can be deleted.
    ASSERT_TRUE(Ui().gdprBtn->Click());
    ASSERT_TRUE(Ui().buttonData->Click());
    ASSERT_TRUE(Ui().buttonCheckGameData->Click());
    EXPECT_TRUE(Ui().gdprGameDataNode->ActiveSelf());
    ASSERT_TRUE(Ui().buttonDeleteData->Click());
    EXPECT_TRUE(Ui().gdprNode->ActiveSelf());
    EXPECT_FALSE(Ui().gdprGameDataNode->ActiveSelf());
    EXPECT_FALSE(Ui().toggleAccept->IsOn());
    EXPECT_FALSE(Ui().buttonAccept->CanClick());
    EXPECT_FALSE(MGUserDataController::GetAcceptGDPRStatus());
    EXPECT_EQ(MGUserDataController::GetLocalCoin(), 0);
    EXPECT_EQ(Ui().nickNameInput->Text(), "Zed") << "the field keeps what it showed";
    const std::string drawn = MGUserDataController::GetNickName();
    // Searching backwards from position 0 can match just at the start, so this tests for the
    // prefix.
    EXPECT_EQ(drawn.rfind("Player", 0), 0u) << drawn;
    Open();
    EXPECT_TRUE(Ui().gdprNode->ActiveSelf());
    // The same name after a reload shows that the drawn name was stored and is not drawn afresh
    // with each read.
    EXPECT_EQ(Ui().nickNameInput->Text(), drawn);
}

TEST_F(HomeScreen, PrivacyPagesOpenTheConfiguredAddresses) {
    Ui().buttonPrivacy->Click();
    Ui().buttonTermsOfUse->Click();
    Ui().buttonData->Click();
    EXPECT_TRUE(Ui().gdprDataNode->ActiveSelf());
    Ui().buttonCheckAnalyticsData->Click();
    Ui().buttonCloseData->Click();
    EXPECT_TRUE(Ui().gdprNode->ActiveSelf());
    // The device records the pages it was asked to open, in order. The analytics page is counted
    // apart and does not appear in that list.
    const vorrel::Device& device = vorrel::Device::Current();
    EXPECT_EQ(device.OpenedWebPages(),
              (std::vector<std::string>{UIController::Settings->privacyPolicyUrl, UIController::Settings->termsOfUseUrl}));
    EXPECT_EQ(device.AnalyticsDataPageRequests(), 1);
}

TEST_F(HomeScreen, ModeArrowsWrapAndTheTabsTellTheLobbyTheirMode) {
    Ui().mode_2_btn->Click();
    EXPECT_EQ(ChosenMode(), GameMode::HideAndSeek);
    EXPECT_FALSE(Ui().modeLeft->CanClick()) << "arrows belong to the pick-a-mode tab";
    Ui().mode_3_btn->Click();
    EXPECT_EQ(ChosenMode(), GameMode::Puppets);
    // Puppets is the first mode of this tab, so one step left wraps round to number 12, and one
    // step right comes back.
    ASSERT_TRUE(Ui().modeLeft->Click());
    EXPECT_EQ(ChosenMode(), GameMode::LightningBolt);
    EXPECT_EQ(Ui().modeIndex->key, "Day_12");
    EXPECT_EQ(Ui().modeDetail->key, "Day_12_Detail");
    EXPECT_EQ(Ui().modeImage->sprite->name, "UITexture/Level_12");
    ASSERT_TRUE(Ui().modeRight->Click());
    EXPECT_EQ(ChosenMode(), GameMode::Puppets);
    // Two steps on from Puppets lead to the third mode, which the tab has to remember while
    // another tab is open.
    Ui().modeRight->Click();
    Ui().modeRight->Click();
    Ui().mode_1_btn->Click();
    EXPECT_EQ(ChosenMode(), GameMode::Knockout);
    EXPECT_EQ(Ui().modeImage->sprite->name, "UITexture/Knockout_Level_1");
    Ui().mode_3_btn->Click();
    EXPECT_EQ(ChosenMode(), GameMode::TugofWar) << "the last browsed number comes back";
    EXPECT_TRUE(Ui().modechooses[2]->ActiveSelf());
    EXPECT_FALSE(Ui().modechooses[0]->ActiveSelf());
}

TEST_F(HomeScreen, CancelButtonShowsFifteenSecondsAfterPlayAndCancelStopsMatching) {
    Ui().toggleAccept->Click();
    Ui().buttonAccept->Click();
    ASSERT_TRUE(Ui().playBtn->Click());
    EXPECT_TRUE(Ui().matchingNode->ActiveSelf());
    EXPECT_TRUE(LobbyManager::mInstance->isMatching);
    // 14.5 s and then 1 s more put the checks on either side of the fifteen seconds.
    RunFor(14.5f);
    EXPECT_FALSE(Ui().cancelBtn->CanClick());
    RunFor(1);
    ASSERT_TRUE(Ui().cancelBtn->CanClick());
    Ui().cancelBtn->Click();
    EXPECT_FALSE(Ui().matchingNode->ActiveSelf());
    EXPECT_FALSE(LobbyManager::mInstance->isMatching);
}

TEST_F(HomeScreen, BrowsingToALockedSkinEquipsIt) {
    // The test would say nothing about locked skins if number 25 were already unlocked.
    ASSERT_FALSE(MGUserDataController::SkinUnlock(25));
    // The first skin is worn at the start, so one step left wraps to the last, 25.
    ASSERT_TRUE(Ui().leftSkinBtn->Click());
    EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), 25);
    PlayerShowUIController& show = **PlayerShowUIController::mInstance;
    EXPECT_EQ(show.skinIndex, 25);
    // Skin numbers start at 1 and the list at 0, so number 25 is entry 24. Exactly one model may
    // be visible.
    for (int number = 1; number <= 25; ++number)
        EXPECT_EQ(show.skins[static_cast<size_t>(number - 1)]->ActiveSelf(), number == 25) << number;
    Ui().rightSkinBtn->Click();
    EXPECT_EQ(MGUserDataController::GetEquipedSkinID(), 1);
    EXPECT_TRUE(show.skins[0]->ActiveSelf());
}

TEST_F(HomeScreen, MatchingDotsAreTypedAgainAndAgain) {
    vorrel::Text& dots = *Ui().matchPointText;
    RunFor(0.5f);
    EXPECT_EQ(dots.text, ".");
    RunFor(0.5f);
    EXPECT_EQ(dots.text, "..");
    // Two seconds have run in all. At one dot each half second, plain counting would give four, so
    // a single dot shows a new round of typing.
    RunFor(1.0f);
    EXPECT_EQ(dots.text, ".") << "the typing starts over";
}

}  // namespace
}  // namespace Kavo::Scenes
