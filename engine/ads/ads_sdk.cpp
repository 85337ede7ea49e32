/*
 * Advert calls become timed requests, and a worker thread answers them while the main thread
 * waits. Submit puts a request in waiting, Settle moves the due ones to ready, and the worker
 * passes each to Answer, which changes the advert's state and calls its handlers. Actions the
 * handlers queue run at the end of the same Settle. Handle and requests share the AdState, so an
 * answer can still arrive after the handle is gone.
 */
#include "engine/ads/ads_sdk.h"

#include <algorithm>
#include <exception>

#include "engine/ads/full_screen_ad.h"
#include "engine/core/context_static.h"

namespace vorrel {

struct AdsSdk::AdState {
    // A load goes from Idle to Loading, then to Loaded or back to Idle on failure. Show moves
    // Loaded to Showing and the close ends in Shown, from which LoadAd may start again.
    enum class Phase { Idle, Loading, Loaded, Showing, Shown };

    AdState(AdFormat f, std::string id) : format(f), adUnitId(std::move(id)) {}

    const AdFormat format;
    const std::string adUnitId;
    FullScreenAdEvents events;
    Phase phase = Phase::Idle;
    /// Only the answer to the latest load counts.
    uint64_t loadGeneration = 0;
    /// The handle was dropped or destroyed: loads are no longer answered.
    bool released = false;
};

namespace {
// Keeps the SDK's draws apart from the client's own generator, which seeds the same way.
constexpr uint64_t kDrawSalt = 0xad5d7a3c9e0b1f42ULL;
}  // namespace

// The defaults are copied, so changing them later does not reach an existing client.
AdsSdk::AdsSdk(ClientContext& ctx) : settings(Defaults()), context(ctx), draws(ctx.seed ^ kDrawSalt) {
    hookId = ctx.AddStageHook(FrameStage::NetworkReceive, [this] { Settle(); });
}

AdsSdk::~AdsSdk() {
    // With the hook gone no further frame can hand over work. The flag is set under the mutex so
    // the worker cannot miss it between testing its condition and going to sleep. Requests not yet
    // answered are dropped without a report.
    context.RemoveStageHook(hookId);
    {
        std::lock_guard lock(workMutex);
        stopping = true;
    }
    workReady.notify_all();
    if (worker.joinable()) worker.join();
}

AdsSdk& AdsSdk::Current() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<AdsSdk>();
}

AdsSdkSettings& AdsSdk::Defaults() {
    static AdsSdkSettings defaults;
    return defaults;
}

void AdsSdk::Initialize(std::function<void()> onComplete) {
    Submit(Step::Initialize, settings.initializeSeconds, nullptr, std::move(onComplete));
}

void AdsSdk::ExecuteInUpdate(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(actionMutex);
    actions.push_back(std::move(action));
}

void AdsSdk::Submit(Step step, float latency, std::shared_ptr<AdState> ad, std::function<void()> onInitialized) {
    // A negative latency counts as 0. The settings are copied into the request, so it is answered
    // with the rates in force when it was made.
    Request request{step, context.clock.unscaledTime + std::max(0.0f, latency), nextSequence++, std::move(ad), 0,
                    settings, std::move(onInitialized)};
    if (request.ad) request.loadGeneration = request.ad->loadGeneration;
    waiting.push_back(std::move(request));
}

// The order matters: actions may touch what the worker writes, so they run after it is idle. A
// request made by an action waits for the next Settle, even with no latency.
void AdsSdk::Settle() {
    ReleaseDue();
    WaitForWorker();
    RunMainThreadActions();
}

void AdsSdk::ReleaseDue() {
    const double now = context.clock.unscaledTime;
    auto firstLater = std::stable_partition(waiting.begin(), waiting.end(), [now](const Request& r) { return r.due <= now; });
    if (firstLater == waiting.begin()) return;
    // Equal times fall back to submission order. With showSeconds at 0 an advert's Open and Close
    // are due together, and the sequence keeps Open first.
    std::sort(waiting.begin(), firstLater, [](const Request& a, const Request& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    {
        std::lock_guard lock(workMutex);
        for (auto it = waiting.begin(); it != firstLater; ++it) ready.push_back(std::move(*it));
        // The thread starts with the first due request, so a client that never uses adverts has
        // none.
        if (!worker.joinable()) worker = std::thread([this] { WorkerLoop(); });
    }
    waiting.erase(waiting.begin(), firstLater);
    workReady.notify_one();
}

void AdsSdk::WaitForWorker() {
    std::unique_lock lock(workMutex);
    // An empty queue is not enough, since the last request has left it while its handlers still
    // run.
    workDone.wait(lock, [this] { return ready.empty() && !workerBusy; });
}

void AdsSdk::RunMainThreadActions() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(actionMutex);
        // Swapping the list out lets an action call ExecuteInUpdate without locking the mutex
        // twice; what it adds runs in the next round.
        due.swap(actions);
    }
    for (auto& action : due) RunGuarded("advert main-thread action", action);
}

void AdsSdk::WorkerLoop() {
    std::unique_lock lock(workMutex);
    for (;;) {
        workReady.wait(lock, [this] { return stopping || !ready.empty(); });
        if (stopping) return;
        Request request = std::move(ready.front());
        ready.pop_front();
        // Set before unlocking, or the main thread could find the queue empty and resume during
        // the answer.
        workerBusy = true;
        // Handlers run without the lock.
        lock.unlock();
        Answer(request);
        request = {};  // handlers it holds are released on this thread, before the main thread resumes
        lock.lock();
        workerBusy = false;
        if (ready.empty()) workDone.notify_all();
    }
}

template <class F>
void AdsSdk::CallHandler(const F& handler, const auto&... args) {
    if (!handler) return;
    // An exception leaving the thread function would end the program.
    try {
        handler(args...);
    } catch (const std::exception& e) {
        // Reported on the main thread, where the client's log lives.
        ExecuteInUpdate([what = std::string("advert handler failed: ") + e.what()] {
            ClientContext::ReportCallbackError(what);
        });
    }
}

void AdsSdk::Answer(Request& request) {
    if (request.step == Step::Initialize) {
        initialized = true;
        CallHandler(request.onInitialized);
        return;
    }
    AdState& ad = *request.ad;
    AdFormatStats& counts = stats[static_cast<size_t>(ad.format)];
    const AdsSdkSettings& with = request.settings;
    using Phase = AdState::Phase;
    switch (request.step) {
        case Step::Load: {
            // An outdated load ends silently, with no event and no count. After two LoadAd calls
            // in a row the first request carries generation 1 while the advert is at 2, so only
            // the second is answered.
            if (ad.released || request.loadGeneration != ad.loadGeneration || ad.phase != Phase::Loading) return;
            // The fill rate applies only to requests that did not fail. A failure rate of 0.2 and
            // a fill rate of 0.5 give about 20% errors, 40% adverts and 40% without fill.
            if (draws.Value() < with.failureRate) {
                ad.phase = Phase::Idle;
                ++counts.failedToLoad;
                CallHandler(ad.events.OnAdFailedToLoad, AdError{AdErrorCode::NetworkError, "Network error"});
            } else if (draws.Value() < with.fillRate) {
                ad.phase = Phase::Loaded;
                ++counts.loaded;
                CallHandler(ad.events.OnAdLoaded);
            } else {
                ad.phase = Phase::Idle;
                ++counts.failedToLoad;
                CallHandler(ad.events.OnAdFailedToLoad, AdError{AdErrorCode::NoFill, "No fill"});
            }
            return;
        }
        case Step::ShowFailed:
            CallHandler(ad.events.OnAdFailedToShow, AdError{AdErrorCode::NotReady, "The advert is not ready to show"});
            return;
        case Step::Open:
            ++adsOnScreen;
            ++counts.opened;
            CallHandler(ad.events.OnAdOpening);
            return;
        case Step::Close:
            // The format is tested first, so an interstitial uses up no draw. The reward is
            // reported before the close, while the advert still counts as on screen.
            if (ad.format == AdFormat::Rewarded && draws.Value() < with.completionRate) {
                ++counts.rewardsEarned;
                CallHandler(ad.events.OnUserEarnedReward, with.reward);
            }
            ad.phase = Phase::Shown;
            --adsOnScreen;
            ++counts.closed;
            CallHandler(ad.events.OnAdClosed);
            return;
        case Step::Initialize:
            return;
    }
}

// Full-screen adverts.

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId)
    : sdk(AdsSdk::Current()), state(std::make_shared<AdsSdk::AdState>(format, std::move(adUnitId))) {}

FullScreenAd::~FullScreenAd() { Destroy(); }

const std::string& FullScreenAd::AdUnitId() const { return state->adUnitId; }
AdFormat FullScreenAd::Format() const { return state->format; }
FullScreenAdEvents& FullScreenAd::Events() { return state->events; }

void FullScreenAd::LoadAd(const AdRequest&) {
    using Phase = AdsSdk::AdState::Phase;
    if (state->released || state->phase == Phase::Showing) return;
    // Loading again gives up an advert that was loaded but not shown.
    state->phase = Phase::Loading;
    // Raised before Submit, which copies the number into the request.
    ++state->loadGeneration;
    ++sdk.stats[static_cast<size_t>(state->format)].loadRequests;
    sdk.Submit(AdsSdk::Step::Load, sdk.settings.loadSeconds, state);
}

bool FullScreenAd::IsLoaded() const { return !state->released && state->phase == AdsSdk::AdState::Phase::Loaded; }

void FullScreenAd::Show() {
    if (!IsLoaded()) {
        // The failure is reported through the queue too, so its handler never runs inside Show. A
        // released advert reports nothing.
        if (!state->released) sdk.Submit(AdsSdk::Step::ShowFailed, 0, state);
        return;
    }
    // Set at once rather than when Open is answered, so a second Show in the same frame is
    // refused.
    state->phase = AdsSdk::AdState::Phase::Showing;
    sdk.Submit(AdsSdk::Step::Open, 0, state);
    sdk.Submit(AdsSdk::Step::Close, sdk.settings.showSeconds, state);
}

// Only loads and new shows check this flag. Open and Close already queued still run, and their
// requests keep the state alive.
void FullScreenAd::Destroy() { state->released = true; }

}  // namespace vorrel
