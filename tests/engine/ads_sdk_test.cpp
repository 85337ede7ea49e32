/*
 * Drives the advert SDK through a client whose frames are stepped by hand and compares the events
 * that come out with exact lists. Handlers run on the SDK's own thread, so the recording ones do
 * nothing but queue an action with ExecuteInUpdate, and that action appends to seen when a frame
 * runs it. Latencies are zero unless a test raises them, which lets one Frame carry a request all
 * the way to its recorded event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/ads/full_screen_ad.h"
#include "engine/core/context.h"

using namespace vorrel;

namespace {

class AdsSdkTest : public ::testing::Test {
protected:
    AdsSdkTest() {
        sdk().settings.loadSeconds = 0;
        sdk().settings.showSeconds = 0;
    }

    AdsSdk& sdk() { return ads; }
    void Frame(float dt = 0.1f) { ctx.Tick(dt); }

    /// Records every event of `ad` on the main thread, as a game would.
    void Record(FullScreenAd& ad) {
        FullScreenAdEvents& events = ad.Events();
        events.OnAdLoaded = [this] { OnMain("loaded"); };
        events.OnAdFailedToLoad = [this](const AdError& e) { OnMain("failed:" + std::to_string(static_cast<int>(e.code))); };
        events.OnAdOpening = [this] { OnMain("opening"); };
        events.OnAdFailedToShow = [this](const AdError&) { OnMain("failed-to-show"); };
        events.OnAdClosed = [this] { OnMain("closed"); };
        events.OnUserEarnedReward = [this](const AdReward&) { OnMain("reward"); };
    }
    // The text is captured by value because the action runs after the handler has returned.
    // Appending only inside queued actions keeps seen on the main thread, so it needs no lock.
    void OnMain(std::string what) {
        sdk().ExecuteInUpdate([this, what] { seen.push_back(what); });
    }

    ClientContext ctx{"ads", 7};
    ContextScope scope{ctx};
    AdsSdk& ads = ctx.Service<AdsSdk>();
    std::vector<std::string> seen;
};

TEST_F(AdsSdkTest, HandlersRunOnTheSdkThreadAndActionsInTheNextFrame) {
    RewardedAd ad("unit");
    std::thread::id handlerThread;
    ad.Events().OnAdLoaded = [&] {
        handlerThread = std::this_thread::get_id();
        OnMain("loaded");
    };
    ad.LoadAd();
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_EQ(sdk().PendingRequests(), 1);

    // One Tick has to cover both halves, the handler on the worker and the action it queues, since
    // handlerThread and seen are read as soon as it returns.
    Frame();
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
    EXPECT_EQ(sdk().PendingRequests(), 0);

    // An action queued by the main thread during a frame waits for the next one.
    sdk().ExecuteInUpdate([&] { seen.push_back("later"); });
    EXPECT_EQ(seen.size(), 1u);
    Frame();
    EXPECT_EQ(seen.back(), "later");
}

TEST_F(AdsSdkTest, LoadOutcomeFollowsFillAndFailureRates) {
    struct Case {
        float fillRate, failureRate;
        const char* outcome;
    };
    // The third case has both rates at 1 and expects code 2, so a failure wins over fill; code 3
    // comes from a load that finds no fill.
    for (Case c : {Case{1, 0, "loaded"}, Case{0, 0, "failed:3"}, Case{1, 1, "failed:2"}}) {
        sdk().settings.fillRate = c.fillRate;
        sdk().settings.failureRate = c.failureRate;
        InterstitialAd ad("unit");
        Record(ad);
        seen.clear();
        ad.LoadAd();
        Frame();
        EXPECT_EQ(seen, std::vector<std::string>{c.outcome}) << c.fillRate << " " << c.failureRate;
        EXPECT_EQ(ad.IsLoaded(), std::string(c.outcome) == "loaded");
    }
    // Counts are kept per format, not per advert: three objects made one request each and two of
    // them failed.
    EXPECT_EQ(sdk().Stats(AdFormat::Interstitial).loadRequests, 3);
    EXPECT_EQ(sdk().Stats(AdFormat::Interstitial).failedToLoad, 2);
}

TEST_F(AdsSdkTest, AnswersComeAfterTheirLatencyOnTheUnscaledClock) {
    sdk().settings.loadSeconds = 1;
    ctx.clock.timeScale = 0;
    InterstitialAd ad("unit");
    Record(ad);
    ad.LoadAd();
    // Scaled time stands still at timeScale 0, yet the answer comes: 0.6 s is short of the 1 s
    // latency and 1.2 s is past it.
    Frame(0.6f);
    EXPECT_TRUE(seen.empty());
    Frame(0.6f);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
}

TEST_F(AdsSdkTest, RewardIsReportedOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        float completionRate;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{1, {"opening", "reward", "closed"}}, Case{0, {"opening", "closed"}}}) {
        sdk().settings.completionRate = c.completionRate;
        RewardedAd ad("unit");
        Record(ad);
        ad.LoadAd();
        Frame();
        seen.clear();
        ad.Show();
        EXPECT_FALSE(ad.IsLoaded()) << "an advert shows once";
        Frame();
        EXPECT_EQ(seen, c.events);
    }
}

TEST_F(AdsSdkTest, AdvertStaysOnScreenForItsShowTime) {
    sdk().settings.showSeconds = 2;
    InterstitialAd ad("unit");
    Record(ad);
    ad.LoadAd();
    Frame();
    seen.clear();
    ad.Show();
    // The 2 s run from Show, not from the frame that reports the opening: after 1 s only opening
    // is seen, after 2 s closed follows.
    Frame(1);
    EXPECT_EQ(seen, std::vector<std::string>{"opening"});
    EXPECT_EQ(sdk().AdsOnScreen(), 1);
    Frame(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(sdk().AdsOnScreen(), 0);
}

TEST_F(AdsSdkTest, ShowingAnAdvertThatIsNotLoadedFails) {
    RewardedAd ad("unit");
    Record(ad);
    ad.Show();
    Frame();
    EXPECT_EQ(seen, std::vector<std::string>{"failed-to-show"});
    EXPECT_EQ(sdk().Stats(AdFormat::Rewarded).opened, 0);
}

TEST_F(AdsSdkTest, DestroyCancelsALoadButNotAnAdvertOnScreen) {
    {
        InterstitialAd ad("unit");
        Record(ad);
        ad.LoadAd();
        ad.Destroy();
        Frame();
        EXPECT_TRUE(seen.empty());
        EXPECT_FALSE(ad.IsLoaded());
    }
    auto shown = std::make_unique<InterstitialAd>("unit");
    Record(*shown);
    shown->LoadAd();
    Frame();
    shown->Show();
    // The object goes before any frame has reported the opening. Both events still arrive, and the
    // handlers can record them because they capture the fixture, not the advert.
    shown.reset();
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdsSdkTest, ALaterLoadReplacesOneUnderWay) {
    sdk().settings.loadSeconds = 1;
    RewardedAd ad("unit");
    Record(ad);
    ad.LoadAd();
    Frame(0.5f);
    ad.LoadAd();
    // The first load would answer at 1.0 s and the second, started at 0.5 s, at 1.5 s. The clock
    // now reads 1.1 s, then 1.6 s, and a single loaded may appear.
    Frame(0.6f);
    EXPECT_TRUE(seen.empty()) << "the first answer no longer counts";
    Frame(0.5f);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
}

TEST_F(AdsSdkTest, InitializationCompletesOnTheSdkThread) {
    bool completed = false;
    sdk().Initialize([&] { sdk().ExecuteInUpdate([&] { completed = true; }); });
    EXPECT_FALSE(sdk().Initialized());
    Frame();
    EXPECT_TRUE(sdk().Initialized());
    EXPECT_TRUE(completed);
}

TEST_F(AdsSdkTest, AFailingHandlerIsReportedOnTheMainThread) {
    InterstitialAd ad("unit");
    ad.Events().OnAdLoaded = [] { throw std::runtime_error("boom"); };
    ad.LoadAd();
    // Capture starts before Frame because the handler runs, and its exception is written out,
    // during that frame. The load itself still counts.
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("boom"), std::string::npos);
    EXPECT_EQ(ctx.callbackErrors, 1);
    EXPECT_TRUE(ad.IsLoaded());
}

/// Outcomes of 40 loads at a fill rate of one half on a client with `seed`.
std::vector<bool> LoadOutcomes(uint64_t seed) {
    ClientContext client("draws", seed);
    ContextScope scope(client);
    AdsSdk& sdk = client.Service<AdsSdk>();
    sdk.settings.loadSeconds = 0;
    sdk.settings.fillRate = 0.5f;
    std::vector<bool> outcomes;
    for (int i = 0; i < 40; ++i) {
        InterstitialAd ad("unit");
        ad.LoadAd();
        client.Tick(0.1f);
        outcomes.push_back(ad.IsLoaded());
    }
    return outcomes;
}

TEST(AdsSdkDraws, SameSeedSameRun) {
    EXPECT_EQ(LoadOutcomes(3), LoadOutcomes(3));
    // Without this check, outcomes that ignored the seed would pass the line above as well.
    EXPECT_NE(LoadOutcomes(3), LoadOutcomes(4));
}

TEST(AdsSdkShutdown, AClientWithWorkUnderWayShutsDown) {
    auto client = std::make_unique<ClientContext>("shutdown", 1);
    ContextScope scope(*client);
    AdsSdk& sdk = client->Service<AdsSdk>();
    sdk.settings.loadSeconds = 0;
    InterstitialAd first("unit");
    first.LoadAd();
    client->Tick(0.1f);  // starts the worker
    sdk.settings.loadSeconds = 5;
    InterstitialAd second("unit");
    second.LoadAd();
    // The request for second still has 5 s to wait, and the reset must not hang on it. Both
    // adverts and the scope are destroyed after the client here, so their destructors have to cope
    // with its absence.
    client.reset();  // joins the worker with a request still waiting
    SUCCEED();
}

}  // namespace
