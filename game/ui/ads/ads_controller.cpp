/*
 * Keeps both kinds of advert in stock and turns SDK events into flag changes. OnStart initializes
 * the SDK, whose completion requests both kinds; closing an advert leads to the next load, and
 * failed loads are retried by delayed calls. The event handlers set here pass through
 * OnMainThread, so the flags are changed in an update and need no lock. Interstitial requests stop
 * after repeated failures, while rewarded loads have no such limit.
 */
#include "game/ui/ads/ads_controller.h"

#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "game/common/event_center.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

vorrel::ContextStatic<AdsController*> AdsController::mInstance;
vorrel::ContextStatic<AdsSettings> AdsController::Settings;

namespace {

constexpr const char* kRetryInterstitial = "RequestAndLoadInterstitialAd";
constexpr const char* kRewardedWatchdog = "RewardedVideoWatchdog";

vorrel::AdsSdk& Sdk() { return vorrel::AdsSdk::Current(); }
void SetGameVolume(float volume) { vorrel::AudioOutput::Current().SetVolume(volume); }

}  // namespace

// A second controller destroys its object and binds nothing, leaving the first one, which outlives
// scene loads, in charge.
void AdsController::OnCreate() {
    if (*mInstance && *mInstance != this) {
        vorrel::Destroy(&gameObject());
        return;
    }
    mInstance = this;
    vorrel::KeepAcrossLoads(&gameObject());
    BindCall(kRetryInterstitial, [this] { RequestAndLoadInterstitialAd(); });
    BindCall(kRewardedWatchdog, [this] { RewardedVideoWatchdog(); });
}

void AdsController::OnStart() {
    if (*mInstance != this) return;  // a second controller, already on its way out
    // Copied once: a later change to the rewarded unit id has no effect, whereas the interstitial
    // id is read from Settings at each load.
    rewardId = Settings->rewardedUnitId;
    vorrel::AdsSdk& sdk = Sdk();
    sdk.SetAppPauseOnBackground(true);
    sdk.SetRequestConfiguration({vorrel::TagForChildDirectedTreatment::Unspecified, Settings->testDeviceIds});
    sdk.Initialize(OnMainThread(&AdsController::OnSdkInitialized));
}

void AdsController::OnDestroy() {
    // A rejected duplicate is destroyed too and must not clear the pointer to the live controller.
    if (*mInstance == this) mInstance = nullptr;
    interstitialAd.reset();
    rewardedAd.reset();
}

// The SDK pointer is taken now, on the calling thread, and the weak reference is resolved only
// inside the update. The work is copied into each dispatch, so one handler can fire more than
// once.
std::function<void()> AdsController::OnMainThread(std::function<void(AdsController&)> work) {
    vorrel::AdsSdk* sdk = &Sdk();
    return [sdk, self = vorrel::Weak<AdsController>(this), work = std::move(work)] {
        sdk->ExecuteInUpdate([self, work] {
            if (AdsController* controller = self.Get()) work(*controller);
        });
    };
}

void AdsController::OnSdkInitialized() {
    RequestAndLoadRewardedAd();
    RequestAndLoadInterstitialAd();
}

// Interstitial.

void AdsController::ShowInterstitial(int rata) {
    if (!interstitialAd || !interstitialAd->IsLoaded()) return;
    // The draw has 1001 possible values, 0 to 1000. A rata of 300 shows the advert for 0 to 299,
    // about 30 percent of the time.
    if (Context().random.Range(0, 1001) < rata) interstitialAd->Show();
}

void AdsController::RequestAndLoadInterstitialAd() {
    // One load at a time, and none once the failure limit is reached.
    if (isLoadingInterstitial || interstitialFailedCnt >= MaxInterstitialFailures) return;
    CancelCall(kRetryInterstitial);
    isLoadingInterstitial = true;
    DestroyInterstitialAd();
    interstitialAd = std::make_unique<vorrel::InterstitialAd>(Settings->interstitialUnitId);
    vorrel::FullScreenAdEvents& events = interstitialAd->Events();
    events.OnAdLoaded = OnMainThread(&AdsController::HandleInterstitialLoaded);
    events.OnAdFailedToLoad = [failed = OnMainThread(&AdsController::HandleInterstitialFailedToLoad)](
                                  const vorrel::AdError&) { failed(); };
    events.OnAdOpening = OnMainThread(&AdsController::HandleInterstitialOpening);
    events.OnAdClosed = OnMainThread(&AdsController::HandleInterstitialClosed);
    // Loading starts only after the handlers are set, so that no event is missed.
    interstitialAd->LoadAd(vorrel::AdRequest{});
}

void AdsController::DestroyInterstitialAd() { interstitialAd.reset(); }

void AdsController::HandleInterstitialLoaded() {
    isLoadingInterstitial = false;
    interstitialFailedCnt = 0;
}

// The retry is armed even on the fifth failure in a row, but then finds the count at the limit and
// returns. A successful load sets the count back to 0.
void AdsController::HandleInterstitialFailedToLoad() {
    isLoadingInterstitial = false;
    CallLater(kRetryInterstitial, RetrySeconds);
    ++interstitialFailedCnt;
}

void AdsController::HandleInterstitialOpening() { SetGameVolume(0); }

void AdsController::HandleInterstitialClosed() {
    SetGameVolume(1);
    RequestAndLoadInterstitialAd();
}

// Rewarded video.

void AdsController::ShowRewardedVideo() {
    // The finish flag is cleared before showing, so that a reward from an earlier video cannot
    // count for this one. While a load is under way, the request does nothing.
    if (isRewardVideoReadyForPlay && rewardedAd && rewardedAd->IsLoaded()) {
        isWatchFinish = false;
        rewardedAd->Show();
    } else if (!isVideoAdLoading) {
        RequestAndLoadRewardedAd();
    }
}

// Starts a load even if one is already running, which is why ShowRewardedVideo and the watchdog
// check isVideoAdLoading first.
void AdsController::RequestAndLoadRewardedAd() {
    CancelCall(kRewardedWatchdog);
    isRewardVideoReadyForPlay = false;
    isVideoAdLoading = true;
    const int video = ++rewardedLoads;
    // A video still on screen keeps reporting through its own handlers after this handle goes.
    rewardedAd = std::make_unique<vorrel::RewardedAd>(rewardId);
    vorrel::FullScreenAdEvents& events = rewardedAd->Events();
    events.OnAdLoaded = OnMainThread(&AdsController::HandleRewardedLoaded);
    events.OnAdFailedToLoad = [failed = OnMainThread(&AdsController::HandleRewardedFailedToLoad)](
                                  const vorrel::AdError&) { failed(); };
    events.OnAdOpening = OnMainThread(&AdsController::HandleRewardedOpening);
    events.OnAdFailedToShow = [failed = OnMainThread(&AdsController::HandleRewardedFailedToShow)](
                                  const vorrel::AdError&) { failed(); };
    // The handler keeps this load's number, because rewardedLoads may have moved on by the time
    // the video closes.
    events.OnAdClosed = OnMainThread([video](AdsController& c) { c.HandleRewardedClosed(video); });
    events.OnUserEarnedReward = [earned = OnMainThread(&AdsController::HandleUserEarnedReward)](
                                    const vorrel::AdReward&) { earned(); };
    rewardedAd->LoadAd(vorrel::AdRequest{});
    CallLater(kRewardedWatchdog, RetrySeconds);
}

// After a failed load both flags are false, so a new load starts and arms the next check. A video
// that is ready or still loading is left alone.
void AdsController::RewardedVideoWatchdog() {
    if (!isRewardVideoReadyForPlay && !isVideoAdLoading) RequestAndLoadRewardedAd();
}

void AdsController::HandleRewardedLoaded() {
    isRewardVideoReadyForPlay = true;
    isVideoAdLoading = false;
}

void AdsController::HandleRewardedFailedToLoad() { isVideoAdLoading = false; }

void AdsController::HandleRewardedFailedToShow() { isVideoAdLoading = false; }

void AdsController::HandleRewardedOpening() { SetGameVolume(0); }

// Only notes the reward; the success event waits until the video closes.
void AdsController::HandleUserEarnedReward() { isWatchFinish = true; }

// If load 3 is closed while rewardedLoads is 4, the next video is already on its way: its loading
// flag stays untouched and no further load starts. If both are 3, this close requests load 4. The
// reward is announced in either case.
void AdsController::HandleRewardedClosed(int video) {
    SetGameVolume(1);
    // A load started while the video was on screen is the next video already.
    const bool loadStartedMeanwhile = video != rewardedLoads;
    if (!loadStartedMeanwhile) isVideoAdLoading = false;
    if (isWatchFinish) EventCenter::Broadcast(EGameEvent::eGameEvent_RewardVideoSuccess);
    if (!loadStartedMeanwhile) RequestAndLoadRewardedAd();
}

}  // namespace Kavo::Game
