// Walking UTF-8 text by characters (code points), as typing, limits and measuring count them.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorrel {

/// Decodes the code point at `pos` and moves `pos` past it; a malformed sequence reads as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& pos);
/// Number of code points.
size_t Utf8Length(std::string_view text);
/// Byte length of the first `count` code points.
size_t Utf8PrefixLength(std::string_view text, size_t count);

}  // namespace vorrel
