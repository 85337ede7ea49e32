/*
 * Holds one language table in shared static state and answers text lookups from it. A GetString
 * that finds the table empty loads it from the stored language first. A language change stores the
 * choice, replaces the table and then has the registered labels rewrite themselves, in that order,
 * because they read the new table. Lookups in a named language read that table from its resource
 * on each call and leave the current one alone.
 */
#include "game/ui/localization/language_setting.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

vorrel::ContextStatic<Localize> LanguageSetting::mLanguage{Localize::English};
vorrel::ContextStatic<LanguageSetting::Table> LanguageSetting::mLanguageDic;
vorrel::ContextStatic<std::vector<LabelLocal*>> LanguageSetting::mLabelLocalList;

namespace {

vorrel::ContextStatic<bool> setUp{false};

// Falls back to the key, so an untranslated text shows up on screen under its key instead of as a
// blank.
std::string Lookup(const LanguageSetting::Table& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
}

}  // namespace

void LanguageSetting::SetUp() {
    if (*setUp) return;
    // Set before InitLanguage, which calls SetUp itself; with the flag still false the two would
    // call each other without end.
    setUp = true;
    mLanguageDic->clear();
    InitLanguage();
}

void LanguageSetting::InitLanguage() {
    SetUp();
    if (!mLanguageDic->empty()) return;
    // Keeps the stored value as it is, even when ReadTable falls back to English for its texts.
    mLanguage = MGUserDataController::GetLocalLanguage();
    mLanguageDic = ReadTable(*mLanguage);
}

LanguageSetting::Table LanguageSetting::ReadTable(Localize language) {
    std::string_view name = LocalizeName(language);
    if (name.empty()) {
        // A stored value that is no language (a damaged preference file) shows English.
        vorrel::LogError("Unknown interface language " + std::to_string(static_cast<int32_t>(language)) +
                         ", showing English");
        name = LocalizeName(Localize::English);
    }
    return ReadTableNamed(name);
}

LanguageSetting::Table LanguageSetting::ReadTableNamed(std::string_view name) {
    Table table;
    std::optional<std::string> text = vorrel::Resources::LoadText("Language/" + std::string(name));
    if (!text) {
        vorrel::LogError("Language table Language/" + std::string(name) + " is missing");
        return table;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, which is not an
    // object, so the check below covers bad syntax as well as a wrong top-level type.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_object()) {
        vorrel::LogError("Language table Language/" + std::string(name) + " is not a JSON object");
        return table;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_string())
            table.emplace(key, value.get<std::string>());
        else
            vorrel::LogError("Language table Language/" + std::string(name) + ": the text of " + key +
                             " is not a string");
    }
    return table;
}

std::string LanguageSetting::GetString(const std::string& key) {
    SetUp();
    // A table that could not be read stays empty, so the next lookup tries the resource again.
    if (mLanguageDic->empty()) InitLanguage();
    return Lookup(*mLanguageDic, key);
}

std::string LanguageSetting::GetString(const std::string& key, Localize languageArg) {
    SetUp();
    return Lookup(ReadTable(languageArg), key);
}

bool LanguageSetting::HasString(const std::string& key) {
    SetUp();
    return mLanguageDic->contains(key);
}

void LanguageSetting::SetLanguageAndRefresh(Localize language) {
    SetUp();
    MGUserDataController::SetLocalLanguage(language);
    mLanguage = language;
    mLanguageDic->clear();
    mLanguageDic = ReadTable(language);
    // A refresh may register or remove labels; the ones registered now are rewritten.
    std::vector<LabelLocal*> labels = *mLabelLocalList;
    // Walks the copy, since adding or erasing during OnLocalize could invalidate iterators into
    // the live list. The search in the live list skips a label that an earlier one removed, whose
    // pointer may no longer be valid.
    for (LabelLocal* label : labels)
        if (std::ranges::find(*mLabelLocalList, label) != mLabelLocalList->end()) label->OnLocalize();
}

void LanguageSetting::AddLabelLocal(LabelLocal* label) {
    SetUp();
    if (label) mLabelLocalList->push_back(label);
}

void LanguageSetting::RemoveLabelLocal(LabelLocal* label) {
    SetUp();
    auto& labels = *mLabelLocalList;
    // A label that is not listed leaves the list unchanged, and erasing keeps the others in
    // registration order.
    if (auto it = std::ranges::find(labels, label); it != labels.end()) labels.erase(it);
}

std::string LanguageSetting::GetStringWithKey(const std::string& key) { return GetString(key); }

std::string LanguageSetting::GetStringWithLanguageAndKey(const std::string& language, const std::string& keyStr) {
    SetUp();
    if (!LocalizeFromName(language)) {
        vorrel::LogError("No language table is named " + language);
        return {};
    }
    Table table = ReadTableNamed(language);
    auto it = table.find(keyStr);
    return it == table.end() ? std::string() : it->second;
}

}  // namespace Kavo::Game
