// A stand-in for a mobile advertising SDK, one per client: interstitial adverts and rewarded
// videos that load, fail and show on the SDK's own worker thread, with a fill rate, a failure
// rate and a share of videos watched to the end that tests and runs can set.
//
// Like a real SDK it reports on its own thread: the event handlers of an advert (FullScreenAd)
// run on the worker. Code that touches game state hands its work to the main thread with
// ExecuteInUpdate; those actions run early in the client's next frame.
//
// Runs stay repeatable: every request is answered at a time on the client's unscaled clock (its
// latency), in the order of that time and then of submission, with draws from a generator seeded
// from the client. At the start of each frame the main thread hands the worker what is due and
// waits until it has been answered, then runs the queued actions. So the worker runs only while
// the main thread waits for it, which is also what keeps the handlers' reads of an advert's state
// ordered with the main thread's writes.
//
// The advert calls (loading, showing, destroying, configuration) belong to the main thread;
// ExecuteInUpdate may be called from any thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/random.h"

namespace vorrel {

enum class AdFormat { Interstitial = 0, Rewarded = 1 };

enum class AdErrorCode { InternalError = 0, NetworkError = 2, NoFill = 3, NotReady = 4 };

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
};

/// What a rewarded video pays as the SDK reports it (the game decides what it is worth).
struct AdReward {
    std::string type = "reward";
    double amount = 1;
};

/// The targeting of one request; the game sends the default.
struct AdRequest {};

enum class TagForChildDirectedTreatment { Unspecified, Yes, No };

struct RequestConfiguration {
    /// The marker that stands for every simulator in the test-device list.
    static constexpr const char* SimulatorId = "SIMULATOR";

    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    std::vector<std::string> testDeviceIds;
};

struct AdsSdkSettings {
    /// Share of requests that get an advert (the rest fail with NoFill).
    float fillRate = 1;
    /// Share of requests that fail with an error before any advert is chosen.
    float failureRate = 0;
    /// Share of rewarded videos watched to the end (only those earn their reward).
    float completionRate = 1;
    /// Unscaled seconds from a request to its answer.
    float initializeSeconds = 0;
    float loadSeconds = 0.5f;
    /// Unscaled seconds an advert covers the screen before it is closed.
    float showSeconds = 0;
    /// What a watched rewarded video reports.
    AdReward reward;
};

/// Counts per advert format, for tests and run reports.
struct AdFormatStats {
    int loadRequests = 0;
    int loaded = 0;
    int failedToLoad = 0;
    int opened = 0;
    int closed = 0;
    int rewardsEarned = 0;
};

class FullScreenAd;

class AdsSdk : public ContextService {
public:
    explicit AdsSdk(ClientContext& ctx);
    ~AdsSdk() override;
    static AdsSdk& Current();

    /// Settings every new client's SDK starts from (set once at start-up, e.g. by `vorrel play`).
    static AdsSdkSettings& Defaults();
    /// This client's settings; a change applies to requests made after it.
    AdsSdkSettings settings;

    /// Starts the SDK; `onComplete` runs on the SDK's thread once it is ready.
    void Initialize(std::function<void()> onComplete);
    bool Initialized() const { return initialized; }

    void SetRequestConfiguration(RequestConfiguration configuration) { requestConfiguration = std::move(configuration); }
    const RequestConfiguration& GetRequestConfiguration() const { return requestConfiguration; }
    /// Whether the application pauses while an advert covers the screen (honoured on one
    /// platform only; recorded here).
    void SetAppPauseOnBackground(bool pause) { appPauseOnBackground = pause; }
    bool AppPauseOnBackground() const { return appPauseOnBackground; }

    /// Queues `action` to run on the client's main thread in its next frame. Any thread.
    void ExecuteInUpdate(std::function<void()> action);

    /// Answers every request that is due now and waits until the worker is done with them, then
    /// runs the queued main-thread actions. The frame does this itself; tests may call it too.
    void Settle();
    /// Requests made and not yet answered.
    int PendingRequests() const { return static_cast<int>(waiting.size()); }
    /// Adverts opened and not yet closed.
    int AdsOnScreen() const { return adsOnScreen; }

    const AdFormatStats& Stats(AdFormat format) const { return stats[static_cast<size_t>(format)]; }

private:
    friend class FullScreenAd;
    struct AdState;
    enum class Step { Initialize, Load, ShowFailed, Open, Close };
    struct Request {
        Step step;
        double due;
        uint64_t sequence;
        std::shared_ptr<AdState> ad;
        uint64_t loadGeneration = 0;
        AdsSdkSettings settings;
        std::function<void()> onInitialized;
    };

    void Submit(Step step, float latency, std::shared_ptr<AdState> ad, std::function<void()> onInitialized = {});
    void ReleaseDue();
    void WaitForWorker();
    void RunMainThreadActions();
    void WorkerLoop();
    void Answer(Request& request);
    template <class F>
    void CallHandler(const F& handler, const auto&... args);

    ClientContext& context;
    int hookId = 0;
    RequestConfiguration requestConfiguration;
    bool appPauseOnBackground = false;
    bool initialized = false;
    int adsOnScreen = 0;
    std::array<AdFormatStats, 2> stats{};
    /// Draws of the worker (fill, failure, completion), seeded from the client.
    Random draws;

    // Main thread only: requests not yet due, in submission order.
    std::vector<Request> waiting;
    uint64_t nextSequence = 1;

    // Shared with the worker.
    std::mutex workMutex;
    std::condition_variable workReady;
    std::condition_variable workDone;
    std::deque<Request> ready;
    bool workerBusy = false;
    bool stopping = false;
    std::thread worker;

    std::mutex actionMutex;
    std::vector<std::function<void()>> actions;
};

}  // namespace vorrel
