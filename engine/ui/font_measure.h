// Widths of texts as a font lays them out: the sum of the horizontal advances of their
// characters at a size. Glyph advances come from FreeType with the DejaVu fonts and are cached
// per character, size and style; without the font files a fixed advance table stands in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/context.h"

namespace vorrel {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class FontMeasure : public ContextService {
public:
    explicit FontMeasure(ClientContext& ctx);
    ~FontMeasure() override;

    /// Width in interface units of `text` (UTF-8) at `fontSize`, on one line.
    float TextWidth(std::string_view text, int fontSize, FontStyle style = FontStyle::Normal);
    /// Advance of one character (a Unicode code point).
    float Advance(char32_t codePoint, int fontSize, FontStyle style = FontStyle::Normal);
    /// Height of one line of text at `fontSize`.
    float LineHeight(int fontSize) const;

    /// Where the font files are looked for; changing it drops what was loaded.
    void SetFontFolder(std::string folder);
    /// True when the advances come from a font file rather than the fixed table.
    bool UsesFontFile(FontStyle style = FontStyle::Normal);

    /// The fixed table: advance of a character as a share of the font size.
    static float TableAdvance(char32_t codePoint);

private:
    struct Face;
    Face* FaceFor(FontStyle style);
    void Unload();

    std::string fontFolder;
    void* library = nullptr;  // FT_Library, kept opaque so that users need no FreeType headers
    Face* faces[4] = {};
    bool tried[4] = {};
    std::unordered_map<uint64_t, float> cache;
};

}  // namespace vorrel
