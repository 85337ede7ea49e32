/*
 * Strings random syllables together into capitalised names, some ending in a number. The draws
 * come from the caller's generator, so the same generator state gives the same names.
 */
#include "bots/nicknames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vorrel::bots {

namespace {
constexpr std::array<std::string_view, 24> kSyllables = {"ka", "vo", "rel", "mi", "to", "sa", "ren", "lu",
                                                         "da", "ni", "ko", "be", "ta", "ri", "mo", "zen",
                                                         "fa", "li", "po", "ga", "su", "ne", "vi", "dor"};
}

std::string MakeNickname(Random& random) {
    std::string name;
    // The upper bound of Range is excluded: this draws 2 or 3, and the number below runs from 10
    // to 99.
    const int syllables = random.Range(2, 4);
    for (int i = 0; i < syllables; ++i) name += kSyllables[static_cast<size_t>(random.Range(0, static_cast<int>(kSyllables.size())))];
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (random.Chance(0.3f)) name += std::to_string(random.Range(10, 100));
    return name;
}

std::vector<std::string> MakeNicknames(Random& random, int count) {
    std::vector<std::string> names;
    // A duplicate is dropped and drawn again, so `count` must stay well below the number of
    // possible names or the loop won't finish.
    while (static_cast<int>(names.size()) < count) {
        std::string name = MakeNickname(random);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace vorrel::bots
