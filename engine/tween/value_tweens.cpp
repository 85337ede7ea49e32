/*
 * Adapts plain getters and setters to tweens on the current client's service. Start's begin
 * callback is used only where a start value must be read; the apply callbacks compute the value
 * for a progress and pass it to the setter.
 */
#include "engine/tween/value_tweens.h"

#include <cmath>

#include "engine/ui/utf8.h"

namespace vorrel {

// `from` is given by the caller, so there is no begin callback and a delay doesn't change the
// start.
Tween FloatTween(TweenTarget target, float from, float to, float duration, std::function<void(float)> set) {
    return CurrentTweens().Start(std::move(target), duration, nullptr,
                                 [from, to, set = std::move(set)](float p) { set(TweenBlend(from, to, p)); });
}

Tween FadeTo(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
             float duration) {
    auto start = std::make_shared<float>();
    return CurrentTweens().Start(
        std::move(target), duration, [start, get] { *start = get().a; },
        [start, get, set = std::move(set), alpha](float p) {
            // The colour is read again at each step, so changes made to red, green and blue
            // meanwhile are kept; only alpha follows the tween.
            Color c = get();
            c.a = TweenBlend(*start, alpha, p);
            set(c);
        });
}

Tween TypeText(TweenTarget target, std::function<void(const std::string&)> set, std::string text, float duration) {
    // Counted before `text` is moved into the callback below.
    const size_t total = Utf8Length(text);
    // The largest size_t matches no real count, so the first step writes even when it shows zero
    // characters.
    auto shown = std::make_shared<size_t>(static_cast<size_t>(-1));
    return CurrentTweens()
        .Start(std::move(target), duration, nullptr,
               [text = std::move(text), total, shown, set = std::move(set)](float p) {
                   // Rounds to the nearest character, halves upwards: 5 characters at progress 0.5
                   // show 3. The count is turned into a byte length before the text is cut.
                   auto count = static_cast<size_t>(std::lround(Clamp01(p) * static_cast<float>(total)));
                   if (count == *shown) return;  // unchanged: spare the widget a rewrite
                   *shown = count;
                   set(text.substr(0, Utf8PrefixLength(text, count)));
               })
        .SetEase(Ease::Linear);
}

}  // namespace vorrel
