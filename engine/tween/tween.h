// Tweens: values that move from where they are to a target over a duration, one step per frame.
// Every client has its own TweenService, stepped after the per-frame callbacks. A tween belongs
// to a target object and dies silently when the target is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace vorrel {

class Transform;

/// What a tween works on: a key to find its tweens by, and the life flag that ends them. A target
/// with no life flag (a shared material, a plain value) lives until the tween ends.
struct TweenTarget {
    const void* key = nullptr;
    std::shared_ptr<LifeFlag> life;

    TweenTarget() = default;
    TweenTarget(const Object& object) : key(&object), life(object.Life()) {}
    /// A transform's tweens belong to its scene object.
    TweenTarget(const Transform& transform);
    static TweenTarget Key(const void* key) {
        TweenTarget t;
        t.key = key;
        return t;
    }
    bool Alive() const { return !life || life->alive; }
};

/// The state of one running tween; reached through a Tween handle.
struct TweenState {
    TweenTarget target;
    float duration = 0;
    float delayLeft = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    /// Number of runs; -1 repeats without end.
    int loops = 1;
    int loopsDone = 0;
    bool unscaledTime = false;
    bool begun = false;
    bool done = false;
    /// Reads the start values, once, when the delay is over.
    std::function<void()> begin;
    /// Shows the eased progress (0 to 1; outside for back and elastic curves).
    std::function<void(float)> apply;
    std::function<void()> onComplete;
};

/// A handle to a tween; empty, and harmless to use, once the tween has ended.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state(std::move(s)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    /// Runs the tween `count` times from its start values; -1 repeats without end.
    Tween& SetLoops(int count);
    /// Steps on real time, unaffected by the time scale.
    Tween& SetUnscaledTime(bool unscaled = true);
    /// Runs once when the tween reaches its end or is finished early.
    Tween& OnComplete(std::function<void()> fn);

    /// Jumps to the end values and runs the completion callback (once).
    void Finish();
    /// Stops where it is; with `complete`, finishes first.
    void Kill(bool complete = false);
    /// Not yet ended, killed, or left by its destroyed target.
    bool IsActive() const;

private:
    TweenState* Live() const;
    std::shared_ptr<TweenState> state;
};

class TweenService : public ContextService {
public:
    explicit TweenService(ClientContext& ctx);
    ~TweenService() override;

    /// Starts a tween of `duration` seconds on `target`: `begin` reads the start values when the
    /// tween starts, `apply` shows each eased progress.
    Tween Start(TweenTarget target, float duration, std::function<void()> begin, std::function<void(float)> apply);

    /// Finishes every tween of the target at once, with their completion callbacks.
    void FinishAll(const TweenTarget& target);
    /// Stops every tween of the target; with `complete`, finishes them first.
    void KillAll(const TweenTarget& target, bool complete = false);
    /// Running tweens of the target.
    int CountOf(const TweenTarget& target) const;
    int ActiveCount() const;

    /// One frame of tween time (the frame hook calls this with the client's clock).
    void Step(float scaledDt, float unscaledDt);

    /// A generator for tweens that draw random values (shakes), seeded from the client's seed so
    /// that it never disturbs the draws of the game's own generator.
    Random& ShakeRandom() { return shakeRandom; }

private:
    void Advance(TweenState& tween, float dt);

    ClientContext& context;
    int hookId;
    Random shakeRandom;
    std::vector<std::shared_ptr<TweenState>> tweens;
};

/// The tween service of the current client context.
TweenService& CurrentTweens();

/// Ends a tween at its end values and runs its completion callback (used by Tween and the service).
void FinishTween(TweenState& tween);

}  // namespace vorrel
