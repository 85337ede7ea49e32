// Tweens of widgets: colour and alpha fades of texts and images, and typing into a text. They end
// silently with their widget.
#pragma once

#include <string>

#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace vorrel {

class Image;
class Text;

Tween ColorTo(Text& text, Color target, float duration);
Tween ColorTo(Image& image, Color target, float duration);
Tween FadeTo(Text& text, float alpha, float duration);
Tween FadeTo(Image& image, float alpha, float duration);
/// Types `value` into the text widget one character at a time (linear).
Tween TypeText(Text& text, std::string value, float duration);

}  // namespace vorrel
