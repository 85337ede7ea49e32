// The current interface language and its key-to-text table. The table is the JSON text resource
// "Language/" + the language's name, an object whose members map keys to texts. Labels that show
// a key register here and are rewritten when the language changes.
//
// Only the eleven language names can form a resource path: a name from anywhere else that is not
// one of them reads as an empty table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/context_static.h"
#include "game/ui/localization/localize.h"

namespace Kavo::Game {

class LabelLocal;

class LanguageSetting {
public:
    LanguageSetting() = delete;

    using Table = std::map<std::string, std::string, std::less<>>;

    static vorrel::ContextStatic<Localize> mLanguage;
    static vorrel::ContextStatic<Table> mLanguageDic;
    /// Every live localised label, in registration order.
    static vorrel::ContextStatic<std::vector<LabelLocal*>> mLabelLocalList;

    /// When the table is empty: makes the stored language (or the device's, on the first run)
    /// current and loads its table.
    static void InitLanguage();
    /// The current language's text for `key`, or `key` itself when the table has none.
    static std::string GetString(const std::string& key);
    /// The text for `key` in another language, read afresh; `key` itself when absent.
    static std::string GetString(const std::string& key, Localize languageArg);
    static bool HasString(const std::string& key);
    /// Stores and loads `language`, then rewrites every registered label in order.
    static void SetLanguageAndRefresh(Localize language);
    static void AddLabelLocal(LabelLocal* label);
    static void RemoveLabelLocal(LabelLocal* label);
    static std::string GetStringWithKey(const std::string& key);
    /// The text for `keyStr` in the table named `language`, read afresh: empty when that table is
    /// empty or unknown, or when it has no such key.
    static std::string GetStringWithLanguageAndKey(const std::string& language, const std::string& keyStr);

    /// A format text of the current language with its {0}, {1}, ... filled in. A text whose
    /// placeholders do not match the arguments is returned as it stands.
    template <class... Args>
    static std::string Format(const std::string& key, const Args&... args) {
        std::string pattern = GetString(key);
        try {
            return fmt::vformat(pattern, fmt::make_format_args(args...));
        } catch (const fmt::format_error&) {
            return pattern;
        }
    }

    /// The table of a language, read from its resource (empty when missing or unreadable).
    static Table ReadTable(Localize language);

private:
    static void SetUp();
    static Table ReadTableNamed(std::string_view name);
};

}  // namespace Kavo::Game
