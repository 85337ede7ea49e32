/*
 * Starts tweens on objects or plain variables, advances them by ticking a ClientContext in fixed
 * steps, and checks values, callbacks and the number of tweens still active. The fixture keeps its
 * context current for the whole test, so objects and tweens are created in it without being handed
 * it. Time passes only through Tick, which makes each expected value a matter of frames times
 * step. The last two tests need no context and check the easing curves as plain functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"

using namespace vorrel;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // With the default step, Run(5) is half a second, the midpoint of the one-second tweens used
    // in many tests.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) ctx.Tick(dt);
    }
    ClientContext ctx{"tweens", 3};
    // Declared after ctx, so it is entered once the context exists and left before the context is
    // destroyed.
    ContextScope scope{ctx};
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TweenTest, MoveReachesTargetAndCompletesOnce) {
    GameObject* box = CreateObject("box");
    int completions = 0;
    MoveTo(box->transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(5);
    EXPECT_NEAR(box->transform.Position().x, 5, 1e-3f);
    // This runs to 1.5 s in total. The surplus half second must neither carry the box past 10 nor
    // fire the callback again.
    Run(10);
    ExpectNear(box->transform.Position(), {10, 0, 0});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ctx.Service<TweenService>().ActiveCount(), 0);
}

TEST_F(TweenTest, FinishNowJumpsToEndAndCompletesOnce) {
    GameObject* head = CreateObject("head");
    int completions = 0;
    Tween turn = RotateBy(head->transform, Vector3::Up(), 180, 1.0f).OnComplete([&] { ++completions; });
    Run(2);
    // The first call finishes by target and the second through the handle. Whichever comes later
    // finds the tween done, so the callback count stays at one.
    ctx.Service<TweenService>().FinishAll(head->transform);
    turn.Finish();
    Run(20);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(turn.IsActive());
    // A half turn about the vertical axis points the object backwards.
    ExpectNear(head->transform.Forward(), Vector3::Back());
}

TEST_F(TweenTest, FinishDuringDelayStillReadsStartAndCompletes) {
    float value = 2;
    int completions = 0;
    // The address of the variable serves as the target's key, as there is no object to name.
    Tween t = ValueTo<float>(TweenTarget::Key(&value), [&] { return value; }, [&](float v) { value = v; }, 8.0f, 1.0f)
                  .SetDelay(5)
                  .OnComplete([&] { ++completions; });
    Run(1);
    EXPECT_EQ(value, 2);
    // Only 0.1 s of the 5 s delay has passed. Kill(true) still jumps to the end value and
    // completes, and repeating it does nothing.
    t.Kill(true);
    t.Kill(true);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
    GameObject* door = CreateObject("door");
    int completions = 0;
    Tween t = MoveTo(door->transform, {0, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
    Run(2);
    Destroy(door);
    Run(20);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    t.Finish();  // harmless on a dead target
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(ctx.Service<TweenService>().ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWithoutCallback) {
    float value = 0;
    int completions = 0;
    Tween t = FloatTween({}, 0, 1, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
    Run(3);
    // The ease is left at its default here, so the test compares with the value reached rather
    // than with a computed one.
    float reached = value;
    t.Kill();
    Run(20);
    EXPECT_EQ(value, reached);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ScaledTimeStopsWhenPausedUnscaledDoesNot) {
    float scaled = 0, unscaled = 0;
    FloatTween({}, 0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    FloatTween({}, 0, 1, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaledTime();
    // Set before the first frame, so the scaled tween gets no time at all, while the other gets 5
    // x 0.1 s.
    ctx.clock.timeScale = 0;
    Run(5);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CompletionCanChainANewTween) {
    // The red flash of a death: up to 0.4 alpha in 0.2 s, then back to 0 in 0.1 s.
    Color mask{1, 0, 0, 0};
    auto get = [&] { return mask; };
    auto set = [&](Color c) { mask = c; };
    float peak = 0;
    // The callback reads the peak after the final value was written, then starts a second tween on
    // the same key while the first is completing. That new tween must survive the end of the old
    // one.
    ValueTo<Color>(TweenTarget::Key(&mask), get, set, {1, 0, 0, 0.4f}, 0.2f).OnComplete([&] {
        peak = mask.a;
        ValueTo<Color>(TweenTarget::Key(&mask), get, set, {1, 0, 0, 0}, 0.1f);
    });
    // Six steps of 0.05 s are just the 0.2 s up and the 0.1 s down, with no frame to spare.
    Run(6, 0.05f);
    EXPECT_NEAR(peak, 0.4f, 1e-5f);
    EXPECT_EQ(mask, (Color{1, 0, 0, 0}));
}

TEST_F(TweenTest, FadeChangesOnlyAlpha) {
    Color c{0.2f, 0.4f, 0.6f, 1};
    FadeTo({}, [&] { return c; }, [&](Color v) { c = v; }, 0.2f, 1.0f);
    Run(12);
    // Red and blue are compared exactly: a fade has to pass them through untouched, not recompute
    // them.
    EXPECT_EQ(c.r, 0.2f);
    EXPECT_EQ(c.b, 0.6f);
    EXPECT_NEAR(c.a, 0.2f, 1e-5f);
}

TEST_F(TweenTest, TypingRevealsCodePointsAndLoopsForever) {
    std::string shown;
    std::vector<std::string> seen;
    // Many frames show the same text, so only changes are recorded. The accented letter is two
    // bytes and must appear whole, never as half a character.
    TypeText({}, [&](const std::string& s) {
        shown = s;
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    }, "a\xC3\xA9.", 1.5f).SetLoops(-1);
    Run(14);  // nearly one run: the last character shows from 5/6 of the way
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "a\xC3\xA9", "a\xC3\xA9."}));
    // Now at 1.6 s, which is 0.1 s into the second run of 1.5 s and too early for the first
    // character.
    Run(2);
    EXPECT_EQ(shown, "") << "the typing restarted";
    EXPECT_EQ(ctx.Service<TweenService>().ActiveCount(), 1);
}

TEST_F(TweenTest, ShakeJittersWithinStrengthAndRestoresStart) {
    GameObject* rig = CreateObject("rig");
    rig->transform.SetLocalPosition({1, 2, 3});
    Shake(rig->transform, 1.0f, 1.5f, 30, 90, true);
    bool moved = false;
    // Nine frames stay inside the one-second shake. The limit applies to the length of the whole
    // offset, not to each axis.
    for (int i = 0; i < 9; ++i) {
        ctx.Tick(0.1f);
        float away = Vector3::Distance(rig->transform.LocalPosition(), {1, 2, 3});
        EXPECT_LE(away, 1.5f + 1e-4f);
        moved = moved || away > 0.05f;
    }
    EXPECT_TRUE(moved);
    Run(2);
    ExpectNear(rig->transform.LocalPosition(), {1, 2, 3});
}

TEST_F(TweenTest, ShakeIsTheSameForTheSameSeed) {
    // Each call builds a fresh context in which only the seed differs, so the paths can be
    // compared exactly. A shake drawing on a source outside the context would break the first
    // comparison.
    auto path = [](uint64_t seed) {
        ClientContext client("shake", seed);
        ContextScope s(client);
        GameObject* rig = CreateObject("rig");
        Shake(rig->transform, 1.0f, 1.0f);
        std::vector<float> xs;
        for (int i = 0; i < 5; ++i) {
            client.Tick(0.13f);
            xs.push_back(rig->transform.LocalPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(path(11), path(11));
    EXPECT_NE(path(11), path(12));
}

TEST_F(TweenTest, RotateToTakesTheShortestWay) {
    GameObject* door = CreateObject("door");
    RotateTo(door->transform, Vector3{0, -90, 0}, 1.0f).SetEase(Ease::Linear);
    Run(5);
    // From 0 to -90 the halfway point is -45, reported as 315. Going the long way round to 270
    // would give 135 here.
    EXPECT_NEAR(door->transform.EulerAngles().y, 315, 1e-2f);
    Run(6);
    ExpectNear(door->transform.Forward(), Vector3::Left());
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The list is written by hand, so a new curve is covered only once it is added here.
    const Ease all[] = {Ease::Linear,    Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,
                        Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,  Ease::OutSine,     Ease::InOutSine,
                        Ease::InBack,    Ease::OutBack,  Ease::InOutBack, Ease::InElastic,   Ease::OutElastic,
                        Ease::InOutElastic};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6f);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6f);
        // Values close to the ends catch a curve that is right at 0 and 1 only because those
        // inputs are handled apart, and jumps just beside them.
        EXPECT_NEAR(EaseValue(e, 0.999f), 1, 0.05f) << "continuous at the end";
        EXPECT_NEAR(EaseValue(e, 0.001f), 0, 0.05f) << "continuous at the start";
    }
}

TEST(EaseTest, CurvesHaveTheirShape) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The expected values follow from the formulas: 0.5 squared is 0.25, its mirror 1 - 0.25 is
    // 0.75, and a sine curve at one third is sin(30 degrees), 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},  {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.5f, 0.5f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutSine, 1.0f / 3, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "back curves pull back first";
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1) << "and overshoot at the end";
}

}  // namespace
