/*
 * Builds the keys of the numbered modes and, on the first call of All, one list that later calls
 * share by reference.
 */
#include "game/ui/localization/text_keys.h"

#include <fmt/format.h>

namespace Kavo::Game::TextKeys {

std::string ModeTitle(int gameMode) { return "Day_" + std::to_string(gameMode); }

std::string ModeDetail(int gameMode) { return fmt::format("Day_{0}_Detail", gameMode); }

const std::vector<std::string>& All() {
    static const std::vector<std::string> keys = [] {
// Drops the constant's name and keeps the key with a comma, turning the header's list into
// initialisers.
#define VORREL_LIST_TEXT_KEY(name, key) key,
        std::vector<std::string> list{VORREL_FIXED_TEXT_KEYS(VORREL_LIST_TEXT_KEY)};
#undef VORREL_LIST_TEXT_KEY
        for (int mode = FirstNumberedMode; mode <= LastNumberedMode; ++mode) {
            list.push_back(ModeTitle(mode));
            list.push_back(ModeDetail(mode));
        }
        return list;
    }();
    return keys;
}

}  // namespace Kavo::Game::TextKeys
