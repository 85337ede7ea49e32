// The one place that talks to the advertising SDK. It lives for the whole run (across scene
// loads), keeps one interstitial and one rewarded video loaded in the background, shows an
// interstitial by chance when a player leaves a mode for home, and plays a rewarded video on
// request, raising eGameEvent_RewardVideoSuccess when a video watched to the end is closed.
//
// The SDK reports on its own thread; every handler here only hands its work to the SDK's
// main-thread dispatcher, so all state changes happen in a frame on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/full_screen_ad.h"
#include "engine/core/component.h"
#include "engine/core/context_static.h"

namespace Kavo::Game {

/// Deployment settings of the adverts; set them before the controller's first frame.
struct AdsSettings {
    std::string interstitialUnitId = "vorrel-test-interstitial";
    std::string rewardedUnitId = "vorrel-test-rewarded";
    /// Devices that get test adverts: the SDK's simulator marker and any device ids.
    std::vector<std::string> testDeviceIds{vorrel::RequestConfiguration::SimulatorId};
};

class AdsController : public vorrel::Component {
public:
    static vorrel::ContextStatic<AdsController*> mInstance;
    static vorrel::ContextStatic<AdsSettings> Settings;

    /// Consecutive failed interstitial loads after which no more are requested in this run.
    static constexpr int MaxInterstitialFailures = 5;
    /// Seconds before a failed interstitial load is retried and before a rewarded load is checked.
    static constexpr float RetrySeconds = 20;

    /// A rewarded video has loaded and can be shown.
    bool isRewardVideoReadyForPlay = false;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// Shows a loaded interstitial with probability rata/1001 (0 never, 1001 always).
    void ShowInterstitial(int rata);
    /// Shows a ready rewarded video; otherwise starts loading one unless a load is under way.
    void ShowRewardedVideo();
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void DestroyInterstitialAd();

    bool IsLoadingInterstitial() const { return isLoadingInterstitial; }
    int InterstitialFailedCount() const { return interstitialFailedCnt; }
    bool IsVideoAdLoading() const { return isVideoAdLoading; }

private:
    /// A handler for the SDK's thread that runs `work` on this controller in the next frame
    /// (dropped if the controller is gone by then).
    std::function<void()> OnMainThread(std::function<void(AdsController&)> work);

    void OnSdkInitialized();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad();
    void HandleInterstitialOpening();
    void HandleInterstitialClosed();
    void HandleRewardedLoaded();
    void HandleRewardedFailedToLoad();
    void HandleRewardedOpening();
    void HandleRewardedFailedToShow();
    /// `video` is the load the closed video came from.
    void HandleRewardedClosed(int video);
    void HandleUserEarnedReward();
    void RewardedVideoWatchdog();

    std::unique_ptr<vorrel::InterstitialAd> interstitialAd;
    std::unique_ptr<vorrel::RewardedAd> rewardedAd;
    std::string rewardId;
    /// Counts rewarded loads, so a closing video knows whether a newer load was started meanwhile.
    int rewardedLoads = 0;
    bool isLoadingInterstitial = false;
    int interstitialFailedCnt = 0;
    bool isVideoAdLoading = false;
    bool isWatchFinish = false;
};

}  // namespace Kavo::Game
