/*
 * Computes easing curves in closed form, with no state. The input is clamped and both ends return
 * early; the In, Out and InOut forms of a family are mirror images or two joined halves.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/vector.h"

namespace vorrel {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2 * kPi / 3;
constexpr float kElasticInOutPeriod = 2 * kPi / 4.5f;

}  // namespace

float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    // The ends are returned exactly because some formulas miss them: InElastic would give about
    // -0.0005 at 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5 and mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        // The negative square term wins early on, so the curve dips to about -0.1 near t = 0.42
        // before rising to 1.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2 * t, 2.f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2.f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            // The power shrinks a sine wave of period 0.3 in `t` around 1: at t = 0.3 the result
            // is 1 - 0.125 = 0.875.
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOutPeriod)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOutPeriod)) / 2 + 1;
    }
    return t;
}

}  // namespace vorrel
