/*
 * Exercises localisation from the stored tables up to the widgets. The table tests compare every
 * language's keys, texts and placeholders with the key list and with English, without any labels.
 * The later tests run lookups, labels and the language panel inside a fresh client context, where
 * prefs, device language and log are reset first. Labels and panel entries are created, then a
 * tick is run before their text or marks are checked. A language change then flows from the
 * setting to the stored preference, the registered labels and the listeners of the change event.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/common/event_center.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/localization/language_setting.h"
#include "game/ui/localization/language_ui_item.h"
#include "game/ui/localization/localize.h"
#include "game/ui/localization/text_keys.h"
#include "game/ui/player_data/mg_user_data_controller.h"

using namespace Kavo::Game;
using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;
namespace fs = std::filesystem;

namespace {

// The tables themselves: content every language must carry.

std::multiset<std::string> Placeholders(const std::string& text) {
    // Static because compiling a std::regex is costly and this runs twice per key and language.
    // Only digits between braces match, so "{0}{1}{2}" yields three entries and "{name}" none.
    static const std::regex placeholder(R"(\{\d+\})");
    // A multiset ignores order but keeps counts: a translation may move {1} before {0}, yet using
    // {0} twice where English has it once is a mismatch.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

class LanguageTables : public ::testing::Test {
protected:
    // The context must be declared before the scope: members are destroyed in reverse order, so
    // the scope ends while the context it refers to still exists.
    vorrel::ClientContext ctx{"tables", 1};
    vorrel::ContextScope scope{ctx};
};

TEST_F(LanguageTables, EveryKeyTheGameLooksUpIsInAllElevenTables) {
    const std::vector<std::string>& keys = TextKeys::All();
    const std::set<std::string> expected(keys.begin(), keys.end());
    // A set drops repeats, so it comes out smaller than the vector if a key is listed twice.
    // ASSERT ends the test there, before the tables are read.
    ASSERT_EQ(expected.size(), keys.size()) << "a key is listed twice";
    for (Localize language : AllLocalizes) {
        LanguageSetting::Table table = LanguageSetting::ReadTable(language);
        std::set<std::string> present;
        for (const auto& [key, text] : table) {
            present.insert(key);
            EXPECT_FALSE(text.empty()) << LocalizeName(language) << " " << key;
        }
        // One set comparison catches both directions: a key the table lacks and a leftover key
        // that is not in the list.
        EXPECT_EQ(present, expected) << LocalizeName(language) << " holds other keys than the game looks up";
    }
}

TEST_F(LanguageTables, TranslationsKeepThePlaceholdersAndAreNotEnglishCopies) {
    const LanguageSetting::Table english = LanguageSetting::ReadTable(Localize::English);
    std::set<std::string> ownNames;
    for (Localize language : AllLocalizes) {
        LanguageSetting::Table table = LanguageSetting::ReadTable(language);
        int sameAsEnglish = 0;
        for (const auto& [key, text] : english) {
            EXPECT_EQ(Placeholders(table[key]), Placeholders(text)) << LocalizeName(language) << " " << key;
            if (table[key] == text) ++sameAsEnglish;
        }
        if (language != Localize::English) {
            // A few words are legitimately the same in two languages, so under a twentieth may
            // match. The division is on integers: with 100 keys the limit is 5 and at most 4 texts
            // may equal the English ones. English itself is skipped because it matches everywhere.
            EXPECT_LT(sameAsEnglish, static_cast<int>(english.size()) / 20) << LocalizeName(language);
        }
        ownNames.insert(table[TextKeys::LanguageName]);
    }
    EXPECT_EQ(ownNames.size(), AllLocalizes.size()) << "every language names itself differently";
}

TEST(LocalizeNames, NamesAndValuesMatch) {
    for (Localize language : AllLocalizes) EXPECT_EQ(LocalizeFromName(LocalizeName(language)), language);
    // A cast can produce a value that is no language. Both sides of the range are tried, and the
    // name comes back empty instead of the lookup failing.
    EXPECT_EQ(LocalizeName(static_cast<Localize>(11)), "");
    EXPECT_EQ(LocalizeName(static_cast<Localize>(-1)), "");
    EXPECT_FALSE(LocalizeFromName("english"));
    EXPECT_EQ(TextKeys::ModeDetail(12), "Day_12_Detail");
}

// Lookups and labels.

class LocalizationTest : public ::testing::Test {
protected:
    // Runs after the members are built, so Current() already resolves to this test's context.
    // Wiping the prefs removes any stored language, and the fixed system language makes tests that
    // choose nothing start in English on every machine. Capturing the log is what lets later tests
    // search it.
    void SetUp() override {
        vorrel::Prefs::Current().DeleteAll();
        vorrel::Device::Current().SetSystemLanguage("English");
        ctx.log.enabled = ctx.log.capture = true;
    }
    // TearDown comes before the members are destroyed, so the device can still be asked for its
    // data path.
    void TearDown() override { fs::remove_all(vorrel::Device::Current().DataPath()); }

    // Builds a label whose width is the room its text is measured against. Size 20 and "editor
    // text" are the starting values that later checks compare with, and the tests that expect
    // shrinking pass sortLabel as true. The key's text is expected only after a Frame().
    LabelLocal* MakeLabel(const std::string& key, float width, bool sortLabel = false, vorrel::Transform* parent = nullptr) {
        vorrel::GameObject* object = vorrel::CreateObject("label " + key, parent);
        object->Add<vorrel::RectBox>()->sizeDelta = {width, 40};
        vorrel::Text* text = object->Add<vorrel::Text>();
        text->fontSize = 20;
        text->text = "editor text";
        return object->AddWith<LabelLocal>([&](LabelLocal& label) {
            label.key = key;
            label.sortLabel = sortLabel;
        });
    }
    static vorrel::Text& TextOf(LabelLocal* label) { return *label->Get<vorrel::Text>(); }
    void Frame() { ctx.Tick(0.02f); }

    vorrel::ClientContext ctx{"localization", 5};
    vorrel::ContextScope scope{ctx};
};

TEST_F(LocalizationTest, TheFirstLookupLoadsTheDeviceLanguageAndStoresIt) {
    // Has to precede the first lookup: with no language in the prefs, that lookup takes the device
    // language, loads its table and stores the choice.
    vorrel::Device::Current().SetSystemLanguage("German");
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::HomePlay), "Spielen");
    EXPECT_EQ(*LanguageSetting::mLanguage, Localize::German);
    EXPECT_EQ(MGUserDataController::GetLocalLanguage(), Localize::German);
    EXPECT_TRUE(LanguageSetting::HasString(TextKeys::HomePlay));
}

// The fallbacks differ: GetString returns the key itself, so a gap is visible on screen, while the
// lookup by language name returns an empty string that a caller can test for.
TEST_F(LocalizationTest, AMissingKeyShowsItselfButGivesNothingFromANamedTable) {
    EXPECT_EQ(LanguageSetting::GetString("No_Such_Key"), "No_Such_Key");
    EXPECT_EQ(LanguageSetting::GetString("No_Such_Key", Localize::French), "No_Such_Key");
    EXPECT_FALSE(LanguageSetting::HasString("No_Such_Key"));
    EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey("French", "No_Such_Key"), "");
}

TEST_F(LocalizationTest, AnotherLanguageIsReadWithoutTouchingTheCurrentTable) {
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::CommonYes, Localize::Russian), "Да");
    EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey("Korean", TextKeys::CommonYes), "예");
    // Checked after the two foreign lookups, so a table swapped in by either of them would show
    // here as a Russian or Korean answer.
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::CommonYes), "Yes");
    EXPECT_EQ(*LanguageSetting::mLanguage, Localize::English);
}

// Names must match exactly, so a change of case, a path prefix, a parent folder or an extension
// finds nothing. The key exists in the real tables, which means an empty answer shows that no
// table was read.
TEST_F(LocalizationTest, OnlyTheElevenLanguageNamesReachAResource) {
    for (const char* name : {"english", "Language/English", "../Language/English", "/etc/passwd", "", "English.json",
                             "Traditional/../English"})
        EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey(name, TextKeys::CommonYes), "") << name;
}

TEST_F(LocalizationTest, FormatTextsFillTheirPlaceholders) {
    EXPECT_EQ(LanguageSetting::Format(TextKeys::TugofWarYou, 40), "You 40%");
    // The colour tags are ordinary arguments: {0} opens the tag, {1} is the number and {2} closes
    // it.
    EXPECT_EQ(LanguageSetting::Format(TextKeys::PinballBetRemaining, "<color=#FF0000>", 3, "</color>"),
              "Pinballs: <color=#FF0000>3</color>");
    EXPECT_EQ(LanguageSetting::Format(TextKeys::PinballBetRemaining, 3), "Pinballs: {0}{1}{2}")
        << "a text whose placeholders lack arguments stands as it is";
}

TEST_F(LocalizationTest, ALanguageChangeRewritesEveryRegisteredLabelHiddenPagesIncluded) {
    vorrel::GameObject* shownPage = vorrel::CreateObject("shown page");
    vorrel::GameObject* hiddenPage = vorrel::CreateObject("hidden page");
    LabelLocal* play = MakeLabel(TextKeys::HomePlay, 300, false, &shownPage->transform);
    LabelLocal* back = MakeLabel(TextKeys::CommonBack, 300, false, &hiddenPage->transform);
    LabelLocal* untouched = MakeLabel("", 300, false, &shownPage->transform);
    // Both pages are still active during this tick, so both labels get translated and registered.
    // Hiding the page first would test a label that had never started.
    Frame();
    EXPECT_EQ(TextOf(play).text, "Play");
    EXPECT_EQ(TextOf(back).text, "Back");
    hiddenPage->SetActive(false);

    // No tick follows, so the checks below also require that the refresh rewrites the labels
    // before it returns.
    LanguageSetting::SetLanguageAndRefresh(Localize::French);
    EXPECT_EQ(TextOf(play).text, "Jouer");
    EXPECT_EQ(TextOf(back).text, "Retour");
    EXPECT_EQ(TextOf(untouched).text, "editor text") << "a label without a key keeps its own text";
    EXPECT_EQ(MGUserDataController::GetLocalLanguage(), Localize::French);
    EXPECT_EQ(vorrel::Prefs::Current().GetInt("MG_LocalLanguage"), static_cast<int>(Localize::French));
}

TEST_F(LocalizationTest, AFittingLabelKeepsItsFontSizeAfterALanguageThatShrankIt) {
    // Wide enough for "Unlock" at size 20, too narrow for "Freischalten".
    LabelLocal* unlock = MakeLabel(TextKeys::StoreUnlock, 0, true);
    // Measuring instead of using a fixed width keeps the test independent of the font. The extra
    // unit leaves room for "Unlock" at size 20, and the ASSERT below confirms that the German text
    // really is too wide.
    float width = TextOf(unlock).MeasureWidth("Unlock", 20) + 1;
    unlock->Get<vorrel::RectBox>()->sizeDelta.x = width;
    ASSERT_GT(TextOf(unlock).MeasureWidth("Freischalten", 20), width);
    Frame();
    EXPECT_EQ(TextOf(unlock).fontSize, 20);

    LanguageSetting::SetLanguageAndRefresh(Localize::German);
    vorrel::Text& text = TextOf(unlock);
    EXPECT_EQ(text.text, "Freischalten");
    EXPECT_LT(text.fontSize, 20);
    EXPECT_LE(text.PreferredWidth(), width) << "shrunk until it fits";
    // Together with the line above this pins the size exactly: the current one fits and the next
    // larger one does not.
    EXPECT_GT(text.MeasureWidth(text.text, text.fontSize + 1), width) << "and not one size further";
    EXPECT_TRUE(ctx.log.Contains("@@Label过短 Fix长度_Store_Unlock"));
    EXPECT_TRUE(ctx.log.Contains("Fix_Store_Unlock_" + std::to_string(text.fontSize)));

    // Returning to a short text must give 20 again, so fitting has to start from the remembered
    // default size and not from the size the German text left behind.
    LanguageSetting::SetLanguageAndRefresh(Localize::English);
    EXPECT_EQ(text.text, "Unlock");
    EXPECT_EQ(text.fontSize, 20);
}

TEST_F(LocalizationTest, ShrinkingStopsAtTheSmallestSize) {
    // With a width of 0 no size can fit, so only the lower bound ends the shrinking. The default
    // size stays 20 because it is kept apart from the current one.
    LabelLocal* noRoom = MakeLabel(TextKeys::GdprText, 0, true);
    Frame();
    EXPECT_EQ(TextOf(noRoom).fontSize, LabelLocal::MinimumFontSize);
    EXPECT_EQ(noRoom->DefaultFontSize(), 20);
}

TEST_F(LocalizationTest, ALabelWithoutAKeyStillHasItsFontSizeChecked) {
    LabelLocal* editorOnly = MakeLabel("", 10, true);
    Frame();
    EXPECT_EQ(TextOf(editorOnly).text, "editor text");
    EXPECT_LT(TextOf(editorOnly).fontSize, 20);
}

TEST_F(LocalizationTest, ClearingALabelEmptiesItsKeyAndText) {
    LabelLocal* label = MakeLabel(TextKeys::HomePlay, 300);
    Frame();
    label->OnClearLabel();
    EXPECT_EQ(label->key, "");
    EXPECT_EQ(TextOf(label).text, "");
    // A cleared label has no key, so a later refresh must leave its text empty and not bring back
    // the old translation.
    LanguageSetting::SetLanguageAndRefresh(Localize::Italian);
    EXPECT_EQ(TextOf(label).text, "");
}

TEST_F(LocalizationTest, ADestroyedLabelIsNoLongerRefreshed) {
    LabelLocal* kept = MakeLabel(TextKeys::HomePlay, 300);
    LabelLocal* gone = MakeLabel(TextKeys::CommonBack, 300);
    Frame();
    EXPECT_EQ(LanguageSetting::mLabelLocalList->size(), 2u);
    vorrel::Destroy(&gone->gameObject());
    // The tick completes the destruction. The list holds raw pointers, so an entry left in it
    // would be followed by the next refresh after its label is gone.
    Frame();
    EXPECT_EQ(*LanguageSetting::mLabelLocalList, std::vector<LabelLocal*>{kept});
    LanguageSetting::SetLanguageAndRefresh(Localize::Japanese);
    EXPECT_EQ(TextOf(kept).text, "プレイ");
}

TEST_F(LocalizationTest, ADamagedTableShowsKeysAndBreaksNothing) {
    // The replacement assets lie under the data path, so TearDown deletes them with it.
    fs::path root = fs::path(vorrel::Device::Current().DataPath()) / "assets";
    fs::create_directories(root / "Language");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the first lookup. English has one entry of the wrong type, French is cut off inside a
    // string, and German is not written at all.
    std::ofstream(root / "Language" / "English.json") << R"({"Home_Play": "Go", "Common_Back": 7})";
    std::ofstream(root / "Language" / "French.json") << R"({"Home_Play": "Jou)";
    const std::string previousRoot = vorrel::Resources::AssetsRoot();
    vorrel::Resources::SetAssetsRoot(root.string());

    // One bad entry costs only its own key, while a table that cannot be parsed loses all of them.
    // These checks use EXPECT, which continues after a failure, so the assets root is still
    // restored at the end.
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::HomePlay), "Go");
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::CommonBack), "Common_Back") << "a text that is not a string";
    EXPECT_TRUE(ctx.log.Contains("is not a string"));
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::HomePlay, Localize::French), "Home_Play");
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::HomePlay, Localize::German), "Home_Play") << "missing table";

    vorrel::Resources::SetAssetsRoot(previousRoot);
}

TEST_F(LocalizationTest, AStoredValueThatIsNoLanguageShowsEnglish) {
    vorrel::Prefs::Current().SetInt("MG_LocalLanguage", 42);
    EXPECT_EQ(LanguageSetting::GetString(TextKeys::HomePlay), "Play");
    EXPECT_TRUE(ctx.log.Contains("Unknown interface language 42"));
}

// The language panel.

struct LanguagePanel {
    // Creates one entry per language, each with its own mark. The marks start active, and it takes
    // the first Frame() to leave only the current language marked.
    explicit LanguagePanel(std::initializer_list<Localize> languages) {
        for (Localize language : languages) {
            vorrel::GameObject* entry = vorrel::CreateObject(std::string(LocalizeName(language)));
            vorrel::GameObject* mark = vorrel::CreateObject("mark", &entry->transform);
            entry->Add<vorrel::Button>();
            items.push_back(entry->AddWith<LanguageUIItem>([&](LanguageUIItem& item) {
                item.localizeIndex = language;
                item.chooseObj = mark;
            }));
        }
    }
    std::vector<Localize> Marked() const {
        std::vector<Localize> marked;
        for (LanguageUIItem* item : items)
            if (item->chooseObj->ActiveSelf()) marked.push_back(item->localizeIndex);
        return marked;
    }
    // The index follows the order given to the constructor and is not range checked. Entries are
    // raw pointers, so a destroyed one must not be tapped.
    void Tap(int index) { items[static_cast<size_t>(index)]->Get<vorrel::Button>()->Click(); }

    std::vector<LanguageUIItem*> items;
};

TEST_F(LocalizationTest, TappingALanguageSwitchesToItAndMovesTheMark) {
    MGUserDataController::SetLocalLanguage(Localize::English);
    LanguagePanel panel{Localize::English, Localize::French, Localize::Korean};
    LabelLocal* title = MakeLabel(TextKeys::LanguageTitle, 500);
    Frame();
    EXPECT_EQ(panel.Marked(), std::vector<Localize>{Localize::English});
    int changes = 0;
    // Kept in a variable because the same callback is handed to RemoveListener later. It captures
    // a local counter by reference, so it must be removed before the test returns.
    Callback<> countChanges([&] { ++changes; });
    EventCenter::AddListener(EGameEvent::eGameEvent_ChangeLanguage, countChanges);

    panel.Tap(2);
    EXPECT_EQ(panel.Marked(), std::vector<Localize>{Localize::Korean});
    EXPECT_EQ(TextOf(title).text, "언어 선택");
    EXPECT_EQ(changes, 1);

    panel.Tap(2);
    EXPECT_EQ(changes, 1) << "tapping the current language does nothing";
    EventCenter::RemoveListener(EGameEvent::eGameEvent_ChangeLanguage, countChanges);
}

TEST_F(LocalizationTest, ARemovedEntryStopsListening) {
    MGUserDataController::SetLocalLanguage(Localize::English);
    LanguagePanel panel{Localize::English, Localize::German};
    Frame();
    vorrel::Destroy(&panel.items[0]->gameObject());
    Frame();
    // The tap raises the change event after the first entry is gone; a listener it had left behind
    // would now run on a destroyed object.
    panel.Tap(1);
    EXPECT_EQ(panel.items[1]->chooseObj->ActiveSelf(), true);
    vorrel::Destroy(&panel.items[1]->gameObject());
    Frame();
    // Removing the last listener must also drop the event's entry from the table, not leave an
    // empty one.
    EXPECT_FALSE(EventCenter::mEventTable->contains(EGameEvent::eGameEvent_ChangeLanguage));
}

}  // namespace
