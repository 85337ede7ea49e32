// A text widget: what it shows, how large, in what colour and alignment. Its box is the RectBox
// on the same object; widths are measured with the client's FontMeasure.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/font_measure.h"

namespace vorrel {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                       LowerCenter, LowerRight };

class Text : public Component {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::White();
    TextAlign alignment = TextAlign::UpperLeft;
    /// Long lines wrap at the box width (used for the preferred height).
    bool wrap = true;

    void SetText(std::string_view value) { text = value; }

    /// Width of the box it is laid out in (0 without a RectBox).
    float BoxWidth() const;
    /// Width of the whole text on one line at the current size and style.
    float PreferredWidth() const;
    /// Width of any text at a size in this widget's style.
    float MeasureWidth(std::string_view value, int size) const;
    /// Height the text needs when wrapped at `width` (no wrapping at width 0 or with wrap off).
    float PreferredHeight(float width) const;
    int LineCount(float width) const;
};

}  // namespace vorrel
