/*
 * Runs the life of a tween: Start queues a state, the service's frame hook steps it through
 * Advance, and FinishTween ends it. Handles and the service's list share the state, so a tween
 * runs on when its handle is dropped. Ending a tween sets `done`; the entry leaves the list only
 * after a Step, which is why lookups test the flag. Before the callbacks are used, the target's
 * life is checked, and a dead target ends the tween without a completion call.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace vorrel {

namespace {

// The flag is set before the callback, so a nested call can't read the start values twice. Later
// loops reuse the values read here.
void Begin(TweenState& tween) {
    if (tween.begun) return;
    tween.begun = true;
    if (tween.begin) RunGuarded("tween start", tween.begin);
}

void Show(TweenState& tween, float progress) {
    if (tween.apply) RunGuarded("tween step", [&] { tween.apply(progress); });
}

// A salt so that the shake generator's sequence differs from the game generator's.
constexpr uint64_t kShakeSalt = 0x9e3779b97f4a7c15ull;

}  // namespace

TweenTarget::TweenTarget(const Transform& transform) : TweenTarget(static_cast<const Object&>(transform.Owner())) {}

void FinishTween(TweenState& tween) {
    if (tween.done) return;
    if (!tween.target.Alive()) {
        tween.done = true;
        return;
    }
    // A tween finished during its delay hasn't read its start values yet, and apply may depend on
    // them.
    Begin(tween);
    Show(tween, 1);
    // Set before the completion callback, so the tween already counts as ended in there and
    // finishing it again does nothing.
    tween.done = true;
    if (auto callback = std::move(tween.onComplete)) RunGuarded("tween completion", callback);
}

// Notices a destroyed target even between frames and marks the tween as done, so a handle needs no
// Step to see it.
TweenState* Tween::Live() const {
    if (!state || state->done) return nullptr;
    if (!state->target.Alive()) {
        state->done = true;
        return nullptr;
    }
    return state.get();
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenState* s = Live()) s->ease = ease;
    return *this;
}

// Ignored once the start values have been read; a negative delay becomes zero.
Tween& Tween::SetDelay(float seconds) {
    if (TweenState* s = Live(); s && !s->begun) s->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count) {
    // Zero becomes one run, and any negative count becomes -1, endless.
    if (TweenState* s = Live()) s->loops = count < 0 ? -1 : std::max(1, count);
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenState* s = Live()) s->unscaledTime = unscaled;
    return *this;
}

// Replaces an earlier callback. On a tween that has ended, `fn` is dropped without being run.
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenState* s = Live()) s->onComplete = std::move(fn);
    return *this;
}

void Tween::Finish() {
    if (TweenState* s = Live()) FinishTween(*s);
}

void Tween::Kill(bool complete) {
    TweenState* s = Live();
    if (!s) return;
    if (complete)
        FinishTween(*s);
    else
        s->done = true;
}

bool Tween::IsActive() const { return Live() != nullptr; }

TweenService::TweenService(ClientContext& ctx)
    : context(ctx), shakeRandom(ctx.seed ^ kShakeSalt) {
    // The hook captures `this`, so the destructor has to remove it.
    hookId = context.AddStageHook(FrameStage::AfterUpdate,
                                  [this] { Step(context.clock.deltaTime, context.clock.unscaledDeltaTime); });
}

TweenService::~TweenService() { context.RemoveStageHook(hookId); }

// Nothing is read or shown yet, even for a zero duration. That leaves the caller time to set
// delay, easing and callbacks on the returned handle before the first step.
Tween TweenService::Start(TweenTarget target, float duration, std::function<void()> begin,
                          std::function<void(float)> apply) {
    auto state = std::make_shared<TweenState>();
    state->target = std::move(target);
    state->duration = std::max(0.0f, duration);
    state->begin = std::move(begin);
    state->apply = std::move(apply);
    tweens.push_back(state);
    return Tween(std::move(state));
}

void TweenService::FinishAll(const TweenTarget& target) { KillAll(target, true); }

void TweenService::KillAll(const TweenTarget& target, bool complete) {
    // Completion callbacks may start new tweens on the same target; those are left running.
    std::vector<std::shared_ptr<TweenState>> matching;
    for (const auto& t : tweens)
        if (!t->done && t->target.key == target.key) matching.push_back(t);
    // Kill looks at the state again, so a tween ended by an earlier completion callback isn't
    // ended twice. Finishing ends endless tweens too.
    for (const auto& t : matching) Tween(t).Kill(complete);
}

int TweenService::CountOf(const TweenTarget& target) const {
    return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [&](const auto& t) {
        return !t->done && t->target.Alive() && t->target.key == target.key;
    }));
}

int TweenService::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->done && t->target.Alive(); }));
}

void TweenService::Step(float scaledDt, float unscaledDt) {
    // Tweens started by callbacks during this step begin with the next frame.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> tween = tweens[i];  // a callback may grow the list
        if (!tween->done) Advance(*tween, tween->unscaledTime ? unscaledDt : scaledDt);
    }
    // Erasing waits until the loop is over, so its indices stay valid.
    std::erase_if(tweens, [](const auto& t) { return t->done; });
}

void TweenService::Advance(TweenState& tween, float dt) {
    if (!tween.target.Alive()) {
        tween.done = true;
        return;
    }
    if (tween.delayLeft > 0) {
        tween.delayLeft -= dt;
        if (tween.delayLeft > 0) return;
        // Time left over from the delay goes to the tween: with 0.01 left and a step of 0.016, it
        // starts 0.006 in.
        dt = -tween.delayLeft;
        tween.delayLeft = 0;
    }
    Begin(tween);
    tween.elapsed += dt;
    // One long step may cover several runs: with duration 0.5, 3 loops and 1.2 elapsed, two runs
    // are counted off and the third shows linear progress 0.4.
    while (tween.elapsed >= tween.duration) {
        bool lastRun = tween.loops >= 0 && tween.loopsDone + 1 >= tween.loops;
        // A zero duration ends here even for endless loops; otherwise this loop would never exit.
        if (lastRun || tween.duration <= 0) {
            FinishTween(tween);
            return;
        }
        ++tween.loopsDone;
        tween.elapsed -= tween.duration;
    }
    Show(tween, EaseValue(tween.ease, tween.elapsed / tween.duration));
}

TweenService& CurrentTweens() { return ClientContext::Current()->Service<TweenService>(); }

}  // namespace vorrel
