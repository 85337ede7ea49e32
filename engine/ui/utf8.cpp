/*
 * Decodes UTF-8 one step at a time; both length functions walk with NextCodePoint, so they count
 * malformed input alike.
 */
#include "engine/ui/utf8.h"

namespace vorrel {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

// Needs pos < text.size() and moves at least one byte, so callers' loops end.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC0 && lead < 0xE0 ? 1 : -1;
    if (extra < 0) return kReplacement;
    // Keeps the lead's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (byte(pos++) & 0x3F);
    }
    return c;
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) NextCodePoint(text, pos);
    return n;
}

size_t Utf8PrefixLength(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t seen = 0; seen < count && pos < text.size(); ++seen) NextCodePoint(text, pos);
    return pos;
}

}  // namespace vorrel
