// Full-screen adverts of the advertising SDK stand-in: an interstitial or a rewarded video for one
// advert unit. Load it, wait for OnAdLoaded, show it once. The handlers in Events() run on the
// SDK's thread (see AdsSdk); set them before loading.
//
// Dropping the handle or Destroy() cancels a load under way (its answer is never reported); an
// advert already on screen stays until it is closed and still reports that, as a real one would.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ads_sdk.h"

namespace vorrel {

struct FullScreenAdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void()> OnAdClosed;
    /// Rewarded videos only: the viewer watched to the end.
    std::function<void(const AdReward&)> OnUserEarnedReward;
};

class FullScreenAd {
public:
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& AdUnitId() const;
    AdFormat Format() const;
    FullScreenAdEvents& Events();

    /// Asks for an advert; a load already under way is replaced.
    void LoadAd(const AdRequest& request = {});
    /// An advert has loaded and has not been shown yet.
    bool IsLoaded() const;
    /// Shows a loaded advert; otherwise reports OnAdFailedToShow.
    void Show();
    void Destroy();

protected:
    FullScreenAd(AdFormat format, std::string adUnitId);

private:
    AdsSdk& sdk;
    std::shared_ptr<AdsSdk::AdState> state;
};

/// Shown by chance between games.
class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

/// Shown on request; pays a reward when watched to the end.
class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}
};

}  // namespace vorrel
