// The interface languages, stored as a 32-bit integer, and their names. A language's name is
// the name of its table resource ("Language/" + name).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kavo::Game {

enum class Localize : int32_t {
    Chinese = 0,
    English = 1,
    Japanese = 2,
    Spain = 3,
    Portugal = 4,
    Korean = 5,
    French = 6,
    German = 7,
    Russian = 8,
    Italian = 9,
    Traditional = 10,
};

/// Every language, in the order of its value.
inline constexpr std::array<Localize, 11> AllLocalizes{
    Localize::Chinese, Localize::English, Localize::Japanese, Localize::Spain,   Localize::Portugal,   Localize::Korean,
    Localize::French,  Localize::German,  Localize::Russian,  Localize::Italian, Localize::Traditional,
};

/// The language's name ("English"); empty for a value that is not a language.
constexpr std::string_view LocalizeName(Localize language) {
    constexpr std::array<std::string_view, AllLocalizes.size()> names{
        "Chinese", "English", "Japanese", "Spain", "Portugal", "Korean",
        "French",  "German",  "Russian",  "Italian", "Traditional",
    };
    auto index = static_cast<int32_t>(language);
    return index >= 0 && index < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(index)] : "";
}

/// The language with exactly this name, if there is one.
constexpr std::optional<Localize> LocalizeFromName(std::string_view name) {
    for (Localize language : AllLocalizes)
        if (LocalizeName(language) == name) return language;
    return std::nullopt;
}

}  // namespace Kavo::Game
