/*
 * Runs AdsController against an ads SDK whose settings fix how long loads and ads take and how
 * often they succeed, then compares the SDK's request and display counts with what the controller
 * should have asked for. A test changes settings, calls Start to create the controller and let its
 * first loads run, then shows ads and advances time. Rewards are counted through an EventCenter
 * listener, the way the rest of the game would hear of them. Settings changed later affect only
 * what the SDK does from then on.
 */
#include <gtest/gtest.h>

#include "engine/ads/ads_sdk.h"
#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "game/common/event_center.h"
#include "game/ui/ads/ads_controller.h"

using namespace Kavo::Game;
using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;
using vorrel::AdFormat;

namespace {

class AdsControllerTest : public ::testing::Test {
protected:
    // Zero times let a load or an ad finish within a few frames. Tests that need to look at the
    // middle of one raise the times themselves.
    AdsControllerTest() {
        sdk.settings.loadSeconds = 0;
        sdk.settings.showSeconds = 0;
        EventCenter::AddListener(EGameEvent::eGameEvent_RewardVideoSuccess, countRewards);
    }

    // Settings that the first loads should see must be changed before this call, because those
    // loads are over when it returns.
    AdsController& Start() {
        vorrel::GameObject* holder = vorrel::CreateObject("AdsController");
        controller = holder->Add<AdsController>();
        Run(0.5f);  // first frame, SDK start, first loads
        return *controller;
    }
    /// Runs frames of 0.1 s for `seconds`.
    void Run(float seconds) {
        // The summed float drifts a little, so a long run can be off by a frame or more. Keep
        // checks clear of exact deadlines.
        for (float t = 0; t < seconds; t += 0.1f) ctx.Tick(0.1f);
    }
    int Requests(AdFormat format) const { return sdk.Stats(format).loadRequests; }
    int Opened(AdFormat format) const { return sdk.Stats(format).opened; }
    float Volume() const { return vorrel::AudioOutput::Current().Volume(); }

    vorrel::ClientContext ctx{"ads", 11};
    vorrel::ContextScope scope{ctx};
    vorrel::AdsSdk& sdk = ctx.Service<vorrel::AdsSdk>();
    AdsController* controller = nullptr;
    int rewards = 0;
    Callback<> countRewards{[this] { ++rewards; }};
};

TEST_F(AdsControllerTest, FirstFrameConfiguresTheSdkAndLoadsOneOfEach) {
    // Set before Start, because the controller hands its configuration to the SDK in the first
    // frames.
    AdsController::Settings->testDeviceIds = {vorrel::RequestConfiguration::SimulatorId, "device-1"};
    AdsController& ads = Start();
    EXPECT_TRUE(sdk.Initialized());
    EXPECT_TRUE(sdk.AppPauseOnBackground());
    EXPECT_EQ(sdk.GetRequestConfiguration().testDeviceIds, AdsController::Settings->testDeviceIds);
    EXPECT_EQ(sdk.GetRequestConfiguration().tagForChildDirectedTreatment,
              vorrel::TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(Requests(AdFormat::Interstitial), 1);
    EXPECT_EQ(Requests(AdFormat::Rewarded), 1);
    EXPECT_TRUE(ads.isRewardVideoReadyForPlay);
    EXPECT_FALSE(ads.IsLoadingInterstitial());
    EXPECT_EQ(*AdsController::mInstance, &ads);
    EXPECT_TRUE(ads.gameObject().KeptAcrossLoads());
}

TEST_F(AdsControllerTest, RateZeroNeverShowsAndRate1001AlwaysShowsALoadedInterstitial) {
    AdsController& ads = Start();
    // The rate works as a chance, so each extreme is tried 30 times; a single try could come out
    // right by luck.
    for (int i = 0; i < 30; ++i) {
        ads.ShowInterstitial(0);
        Run(0.3f);
    }
    EXPECT_EQ(Opened(AdFormat::Interstitial), 0);
    for (int i = 1; i <= 30; ++i) {
        ads.ShowInterstitial(1001);
        Run(0.3f);  // shown, closed and the next one loaded
        EXPECT_EQ(Opened(AdFormat::Interstitial), i);
    }
}

TEST_F(AdsControllerTest, AnInterstitialMutesTheGameWhileOnScreen) {
    // Long enough to check the volume during the ad, at 1 s, and again after it, at 2.5 s.
    sdk.settings.showSeconds = 2;
    AdsController& ads = Start();
    ads.ShowInterstitial(1001);
    Run(1);
    EXPECT_EQ(Volume(), 0);
    Run(1.5f);
    EXPECT_EQ(Volume(), 1);
    EXPECT_EQ(Requests(AdFormat::Interstitial), 2) << "closing loads the next";
}

TEST_F(AdsControllerTest, NoInterstitialIsRequestedAfterFiveFailedLoadsInARow) {
    sdk.settings.failureRate = 1;
    AdsController& ads = Start();
    // Five attempts 20 s apart are over after about 80 s. The rest of the 200 s would show up any
    // further retry.
    Run(200);
    EXPECT_EQ(Requests(AdFormat::Interstitial), 5) << "one load and four retries 20 s apart";
    EXPECT_EQ(ads.InterstitialFailedCount(), 5);

    // Loads would succeed from here on, yet a direct request and a show attempt are both turned
    // down: the count is still at five, and only a successful load clears it.
    sdk.settings.failureRate = 0;
    ads.RequestAndLoadInterstitialAd();
    Run(60);
    EXPECT_EQ(Requests(AdFormat::Interstitial), 5);
    ads.ShowInterstitial(1001);
    Run(1);
    EXPECT_EQ(Opened(AdFormat::Interstitial), 0);
}

TEST_F(AdsControllerTest, ALoadedInterstitialClearsTheFailureCount) {
    sdk.settings.fillRate = 0;
    AdsController& ads = Start();
    // Attempts fall near 0, 20 and 40 s. The next is due near 60 s, which the later 20 s run
    // reaches with loads succeeding.
    Run(45);  // the first load and two retries fail
    EXPECT_EQ(ads.InterstitialFailedCount(), 3);
    sdk.settings.fillRate = 1;
    Run(20);
    EXPECT_EQ(ads.InterstitialFailedCount(), 0);
    ads.ShowInterstitial(1001);
    Run(0.3f);
    EXPECT_EQ(Opened(AdFormat::Interstitial), 1);
}

TEST_F(AdsControllerTest, TheRewardIsRaisedOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        float completionRate;
        int rewards;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}}) {
        rewards = 0;
        sdk.settings.completionRate = c.completionRate;
        // The second case reuses the controller of the first, since another one would remove
        // itself. That is why the total of opened videos below is 2.
        AdsController& ads = controller ? *controller : Start();
        ASSERT_TRUE(ads.isRewardVideoReadyForPlay);
        ads.ShowRewardedVideo();
        Run(0.3f);
        EXPECT_EQ(rewards, c.rewards) << c.completionRate;
        EXPECT_EQ(Volume(), 1);
        EXPECT_TRUE(ads.isRewardVideoReadyForPlay) << "the next video loads after the close";
    }
    EXPECT_EQ(Opened(AdFormat::Rewarded), 2);
}

TEST_F(AdsControllerTest, PressingWhileNoVideoIsReadyStartsOneLoadOnly) {
    // Makes the first load fail, which leaves the controller with no video and no load under way.
    sdk.settings.fillRate = 0;
    AdsController& ads = Start();
    ASSERT_FALSE(ads.isRewardVideoReadyForPlay);
    ASSERT_FALSE(ads.IsVideoAdLoading());
    sdk.settings.fillRate = 1;
    // A slow load keeps the later presses inside it, so they would start extra loads if the
    // controller did not check.
    sdk.settings.loadSeconds = 3;
    ads.ShowRewardedVideo();
    ads.ShowRewardedVideo();
    Run(1);
    ads.ShowRewardedVideo();
    // One failed load at the start and one from the first press.
    EXPECT_EQ(Requests(AdFormat::Rewarded), 2);
    EXPECT_EQ(Opened(AdFormat::Rewarded), 0);

    Run(3);
    EXPECT_TRUE(ads.isRewardVideoReadyForPlay);
    EXPECT_EQ(Opened(AdFormat::Rewarded), 0) << "the player has to ask again";
    ads.ShowRewardedVideo();
    Run(0.3f);
    EXPECT_EQ(Opened(AdFormat::Rewarded), 1);
}

TEST_F(AdsControllerTest, AFailedRewardedLoadIsRetriedByTheWatchdog) {
    sdk.settings.fillRate = 0;
    AdsController& ads = Start();
    // About 19.5 s have passed with the start included, just short of the retry; two more seconds
    // take it past.
    Run(19);
    EXPECT_EQ(Requests(AdFormat::Rewarded), 1);
    sdk.settings.fillRate = 1;
    Run(2);
    EXPECT_EQ(Requests(AdFormat::Rewarded), 2);
    EXPECT_TRUE(ads.isRewardVideoReadyForPlay);
    // Longer than another retry interval, so a watchdog that ignored the ready video would be
    // caught.
    Run(30);
    EXPECT_EQ(Requests(AdFormat::Rewarded), 2) << "a ready video is not reloaded";
}

TEST_F(AdsControllerTest, ALoadStartedDuringAVideoIsNotDoubledAtItsClose) {
    // The video lasts 2 s while loads still take none, so the load started at 1 s is complete
    // before the video closes.
    sdk.settings.showSeconds = 2;
    AdsController& ads = Start();
    ads.ShowRewardedVideo();
    Run(1);
    ads.ShowRewardedVideo();  // the video on screen is no longer loaded: this starts the next load
    EXPECT_EQ(Requests(AdFormat::Rewarded), 2);
    Run(2);  // that load completes, then the video closes
    EXPECT_EQ(rewards, 1);
    // The initial load and the one started during the video. At the close a video is already
    // loaded, so no third request follows.
    EXPECT_EQ(Requests(AdFormat::Rewarded), 2);
    EXPECT_EQ(Volume(), 1);
}

TEST_F(AdsControllerTest, ASecondControllerRemovesItself) {
    AdsController& first = Start();
    vorrel::GameObject* second = vorrel::CreateObject("AdsController again");
    second->Add<AdsController>();
    Run(1);
    EXPECT_EQ(*AdsController::mInstance, &first);
    EXPECT_EQ(vorrel::FindAllOfType<AdsController>().size(), 1u);
    // The second controller is removed before it asks for ads of its own, so the count is still
    // the first one's single load.
    EXPECT_EQ(Requests(AdFormat::Interstitial), 1);
}

TEST_F(AdsControllerTest, AControllerDestroyedWhileAVideoIsOnScreenLeavesNoWorkBehind) {
    sdk.settings.showSeconds = 1;
    AdsController& ads = Start();
    ads.ShowRewardedVideo();
    Run(0.3f);
    // About 0.3 s into a 1 s video. The SDK still closes it on its own, while the controller's
    // work and its shared instance pointer must be gone.
    vorrel::Destroy(&ads.gameObject());
    Run(2);
    EXPECT_EQ(*AdsController::mInstance, nullptr);
    EXPECT_EQ(sdk.Stats(AdFormat::Rewarded).closed, 1);
    EXPECT_EQ(rewards, 0) << "nobody is left to raise it";
}

}  // namespace
