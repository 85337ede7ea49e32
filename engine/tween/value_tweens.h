// Tweens of plain values reached through a getter and a setter: floats, vectors, colours, the
// alpha of a colour, and text revealed character by character. They run on the current client.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace vorrel {

// Unclamped blends, so that back and elastic curves overshoot as drawn.
inline float TweenBlend(float a, float b, float p) { return a + (b - a) * p; }
inline Vector3 TweenBlend(Vector3 a, Vector3 b, float p) { return Vector3::LerpUnclamped(a, b, p); }
inline Color TweenBlend(Color a, Color b, float p) {
    return {a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, a.a + (b.a - a.a) * p};
}

/// Moves a value from what `get` reads when the tween starts to `end`.
template <class T>
Tween ValueTo(TweenTarget target, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto start = std::make_shared<T>();
    return CurrentTweens().Start(
        std::move(target), duration, [start, get = std::move(get)] { *start = get(); },
        [start, set = std::move(set), end](float p) { set(TweenBlend(*start, end, p)); });
}

/// Calls `set` with a value running from `from` to `to`.
Tween FloatTween(TweenTarget target, float from, float to, float duration, std::function<void(float)> set);

/// Fades the alpha of a colour to `alpha`, keeping whatever red, green and blue it has meanwhile.
Tween FadeTo(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
             float duration);

/// Reveals `text` one character (UTF-8 code point) at a time; linear unless eased otherwise.
Tween TypeText(TweenTarget target, std::function<void(const std::string&)> set, std::string text, float duration);

}  // namespace vorrel
