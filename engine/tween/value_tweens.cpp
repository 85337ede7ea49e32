#include "engine/tween/value_tweens.h"

#include <cmath>

namespace vorrel {

namespace {
bool ContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8PrefixLength(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if (ContinuationByte(static_cast<unsigned char>(text[i]))) continue;
        if (seen++ == count) break;
    }
    return i;
}

size_t Utf8Length(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        if (!ContinuationByte(static_cast<unsigned char>(c))) ++n;
    return n;
}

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
            Color c = get();
            c.a = TweenBlend(*start, alpha, p);
            set(c);
        });
}

Tween TypeText(TweenTarget target, std::function<void(const std::string&)> set, std::string text, float duration) {
    const size_t total = Utf8Length(text);
    auto shown = std::make_shared<size_t>(static_cast<size_t>(-1));
    return CurrentTweens()
        .Start(std::move(target), duration, nullptr,
               [text = std::move(text), total, shown, set = std::move(set)](float p) {
                   auto count = static_cast<size_t>(std::lround(Clamp01(p) * static_cast<float>(total)));
                   if (count == *shown) return;  // unchanged: spare the widget a rewrite
                   *shown = count;
                   set(text.substr(0, Utf8PrefixLength(text, count)));
               })
        .SetEase(Ease::Linear);
}

}  // namespace vorrel
