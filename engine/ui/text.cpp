/*
 * Measures a text widget with the client's shared FontMeasure. LineCount simulates wrapping one
 * character at a time, and PreferredHeight multiplies its result by the line height.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/utf8.h"

namespace vorrel {

namespace {
FontMeasure& MeasureOf(const Component& c) { return c.Context().Service<FontMeasure>(); }
}  // namespace

float Text::BoxWidth() const {
    const RectBox* box = Get<RectBox>();
    return box ? box->Width() : 0;
}

float Text::MeasureWidth(std::string_view value, int size) const {
    return MeasureOf(*this).TextWidth(value, size, fontStyle);
}

float Text::PreferredWidth() const { return MeasureWidth(text, fontSize); }

int Text::LineCount(float width) const {
    // An empty text still takes the height of one line.
    if (text.empty()) return 1;
    FontMeasure& measure = MeasureOf(*this);
    const bool wraps = wrap && width > 0;
    int lines = 1;
    float line = 0;
    // Words move to the next line whole; a word wider than the line breaks between characters.
    float word = 0;
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = NextCodePoint(text, pos);
        if (c == '\n') {
            ++lines;
            line = word = 0;
            continue;
        }
        float advance = measure.Advance(c, fontSize, fontStyle);
        // Requiring line > 0 lets a character wider than the box occupy a line without first
        // leaving an empty one.
        if (wraps && line + advance > width && line > 0) {
            ++lines;
            if (c == ' ') {
                line = word = 0;
                continue;
            }
            // At width 50 with advances of 10, "aaa bbb" overflows at the second b: the first b
            // (10) moves down with it. A word that fills the line from its start is split here
            // instead.
            bool carryWord = word > 0 && word < line && word + advance <= width;
            line = carryWord ? word : 0;
            if (!carryWord) word = 0;
        }
        line += advance;
        word = c == ' ' ? 0 : word + advance;
    }
    return lines;
}

float Text::PreferredHeight(float width) const {
    return static_cast<float>(LineCount(width)) * MeasureOf(*this).LineHeight(fontSize);
}

}  // namespace vorrel
