// A language table as it is found among the assets: whatever its bytes, reading it gives a table
// (empty when it is not a JSON object of texts), and every text of it can be looked up and used
// as a format with arguments without failing.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/context.h"
#include "engine/resources/resources.h"
#include "game/ui/localization/language_setting.h"

namespace {

namespace fs = std::filesystem;

// Enough texts of one table to reach every path of the look-ups, not so many that one input is slow.
constexpr int kTextsUsed = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Kavo::Game::LanguageSetting;
    using Kavo::Game::Localize;
    static const fs::path assets = fs::temp_directory_path() / ("vorrel-language-fuzz-" + std::to_string(getpid()));
    static vorrel::ClientContext client("language-fuzz", 1);
    static const bool ready = [] {
        fs::create_directories(assets / "Language");
        vorrel::Resources::SetAssetsRoot(assets.string());
        return true;
    }();
    (void)ready;
    std::ofstream(assets / "Language" / "English.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    vorrel::ContextScope scope(client);
    LanguageSetting::Table table = LanguageSetting::ReadTable(Localize::English);
    *LanguageSetting::mLanguageDic = table;
    int used = 0;
    for (const auto& [key, text] : table) {
        if (++used > kTextsUsed) break;
        (void)LanguageSetting::GetStringWithLanguageAndKey("English", key);
        (void)LanguageSetting::Format(key, 3, "name", 2.5f);
    }
    return 0;
}
