/*
 * Measures characters through FreeType, falling back on a table of proportions. TextWidth sums
 * Advance, which looks in the cache first and otherwise asks FaceFor for the style's face, opened
 * at first use. The library, faces, tried flags and cache belong together, so Unload resets them
 * all at once.
 */
#include "engine/ui/font_measure.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

#include "engine/log/log.h"
#include "engine/ui/utf8.h"

namespace vorrel {

namespace {

constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFontFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};

bool WideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Packs style into the low 8 bits, size into the next 16 and the code point above them. 'A' (0x41)
// at size 14 in bold (1) gives 0x41000E01. Sizes from 1 to 65535 keep distinct keys.
uint64_t CacheKey(char32_t c, int size, FontStyle style) {
    return (static_cast<uint64_t>(c) << 24) | (static_cast<uint64_t>(static_cast<uint16_t>(size)) << 8) |
           static_cast<uint64_t>(style);
}

}  // namespace

struct FontMeasure::Face {
    FT_Face face = nullptr;
    int size = 0;
};

FontMeasure::FontMeasure(ClientContext&) : fontFolder(kDefaultFontFolder) {}

FontMeasure::~FontMeasure() { Unload(); }

void FontMeasure::Unload() {
    // Faces are closed before the library, because FT_Done_FreeType destroys the faces it still
    // holds and closing one afterwards would touch freed memory.
    for (Face*& f : faces) {
        if (f && f->face) FT_Done_Face(f->face);
        delete f;
        f = nullptr;
    }
    for (bool& t : tried) t = false;
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
    library = nullptr;
    cache.clear();
}

void FontMeasure::SetFontFolder(std::string folder) {
    Unload();
    fontFolder = std::move(folder);
}

FontMeasure::Face* FontMeasure::FaceFor(FontStyle style) {
    auto index = static_cast<size_t>(style);
    if (tried[index]) return faces[index];
    // Marked before loading, so a failure is remembered too: the style stays on the table, with no
    // repeated file access or warning, until Unload clears the flag.
    tried[index] = true;
    if (!library) {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return nullptr;
        library = lib;
    }
    std::string path = fontFolder + "/" + kFontFiles[index];
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library), path.c_str(), 0, &face) != 0) {
        LogWarning("font not found, text widths use the fixed table: " + path);
        return nullptr;
    }
    faces[index] = new Face{face, 0};
    return faces[index];
}

bool FontMeasure::UsesFontFile(FontStyle style) { return FaceFor(style) != nullptr; }

float FontMeasure::TableAdvance(char32_t c) {
    if (WideCharacter(c)) return 1.0f;
    if (c == ' ') return 0.32f;
    if (c < 0x80) {
        // The narrow and broad sets are tested before the capitals, so 'I' gets 0.28 and 'M' 0.86
        // instead of 0.68.
        if (std::string_view("iljI.,:;'|!`").find(static_cast<char>(c)) != std::string_view::npos) return 0.28f;
        if (std::string_view("mwMW@").find(static_cast<char>(c)) != std::string_view::npos) return 0.86f;
        if (c >= 'A' && c <= 'Z') return 0.68f;
        if (c >= '0' && c <= '9') return 0.64f;
    }
    return 0.58f;
}

float FontMeasure::Advance(char32_t c, int fontSize, FontStyle style) {
    if (fontSize <= 0) return 0;
    uint64_t key = CacheKey(c, fontSize, style);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    float advance = TableAdvance(c) * static_cast<float>(fontSize);
    if (Face* f = FaceFor(style)) {
        // The face keeps one pixel size at a time, so it is switched only when the request
        // differs. If switching fails, f->size stays unequal and the glyph is not loaded at a
        // wrong size.
        if (f->size != fontSize && FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(fontSize)) == 0)
            f->size = fontSize;
        // A character the font has no glyph for keeps the table's advance.
        FT_UInt glyph = FT_Get_Char_Index(f->face, c);
        // linearHoriAdvance is the unhinted advance in 16.16 fixed point: 655360 means 10 pixels.
        // Fractions are kept, so widths are not rounded per character.
        if (glyph != 0 && f->size == fontSize && FT_Load_Glyph(f->face, glyph, FT_LOAD_NO_HINTING) == 0)
            advance = static_cast<float>(f->face->glyph->linearHoriAdvance) / 65536.0f;
    }
    cache.emplace(key, advance);
    return advance;
}

float FontMeasure::TextWidth(std::string_view text, int fontSize, FontStyle style) {
    float width = 0;
    for (size_t pos = 0; pos < text.size();) width += Advance(NextCodePoint(text, pos), fontSize, style);
    return width;
}

float FontMeasure::LineHeight(int fontSize) const { return static_cast<float>(fontSize) * 1.17f; }

}  // namespace vorrel
