/*
 * Builds widget tweens by wrapping a widget's public colour or text field in small getter and
 * setter closures and handing them to the value tweens. The overloads only choose the widget type;
 * the shared bodies are templates.
 */
#include "engine/tween/widget_tweens.h"

#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace vorrel {

namespace {

template <class W>
Tween WidgetColorTo(W& widget, Color target, float duration) {
    // The closures keep this plain pointer and do not own the widget, so they rely on the tween,
    // whose target is the widget, ending with it.
    W* w = &widget;
    return ValueTo<Color>(widget, [w] { return w->color; }, [w](Color c) { w->color = c; }, target, duration);
}

template <class W>
Tween WidgetFadeTo(W& widget, float alpha, float duration) {
    W* w = &widget;
    return FadeTo(widget, [w] { return w->color; }, [w](Color c) { w->color = c; }, alpha, duration);
}

}  // namespace

Tween ColorTo(Text& text, Color target, float duration) { return WidgetColorTo(text, target, duration); }
Tween ColorTo(Image& image, Color target, float duration) { return WidgetColorTo(image, target, duration); }
Tween FadeTo(Text& text, float alpha, float duration) { return WidgetFadeTo(text, alpha, duration); }
Tween FadeTo(Image& image, float alpha, float duration) { return WidgetFadeTo(image, alpha, duration); }

Tween TypeText(Text& text, std::string value, float duration) {
    Text* t = &text;
    return TypeText(text, [t](const std::string& shown) { t->text = shown; }, std::move(value), duration);
}

}  // namespace vorrel
