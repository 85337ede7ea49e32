// Easing curves: map the linear progress of a tween (0 to 1) to the progress it shows.
#pragma once

namespace vorrel {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// The eased progress for linear progress `t` (clamped to [0, 1]). Every curve gives 0 at 0 and
/// 1 at 1; back and elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace vorrel
