/*
 * Checks the preference store by writing through one client context and reading back, mostly
 * through a second context opened on the same folder while the first is still alive. What the
 * second one sees must therefore already be in prefs.json, not just in the first store's memory.
 * The fixture owns the first context and empties its folder before and after each test. Tests that
 * expect a complaint, or none, search the captured log for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/context.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "file_text.h"

using namespace vorrel;
using vorrel::testing::ReadFile;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the test too, since a run that broke off may have left a prefs.json that
        // the next store would load.
        folder = ctx.Service<Device>().DataPath();
        fs::remove_all(folder);
        ctx.log.enabled = ctx.log.capture = true;
    }
    void TearDown() override {
        fs::remove_all(folder);
        // With an error code, remove reports failure instead of throwing, so a parent folder that
        // still holds something simply stays.
        std::error_code ignored;
        fs::remove(fs::path(folder).parent_path(), ignored);  // the process's folder, once empty
    }

    /// A fresh client on the same file, as after a restart.
    std::unique_ptr<ClientContext> Reopen() {
        auto again = std::make_unique<ClientContext>("again", 2);
        again->log.enabled = again->log.capture = true;
        // The path is set before anyone asks for Prefs, because a client with another name and
        // number has a data folder of its own.
        again->Service<Device>().SetDataPath(folder);
        return again;
    }
    fs::path File() const { return fs::path(folder) / "prefs.json"; }

    ClientContext ctx{"prefs", 1};
    std::string folder;
};

TEST_F(PrefsTest, ValuesRoundTripAcrossAReopen) {
    // The zero byte is appended as a char: inside the literal it would end the text there, and
    // "end" would be lost.
    const std::string oddKey = std::string("Skin_12 \"quoted\"\n\t\\/ é 中文 ") + '\0' + "end";
    Prefs& prefs = ctx.Service<Prefs>();
    prefs.SetInt("LocalCoin", 125);
    prefs.SetInt("Lowest", INT32_MIN);
    prefs.SetFloat("Volume", 0.1f);
    // JSON has no number for NaN or the infinities, so these two show that the store carries them
    // in some other form.
    prefs.SetFloat("Broken", std::nanf(""));
    prefs.SetFloat("Far", -INFINITY);
    prefs.SetString("MG_NickName", "Player417");
    prefs.SetString(oddKey, oddKey);
    prefs.SetString("Empty", "");
    EXPECT_TRUE(prefs.LastWriteSucceeded());

    auto again = Reopen();
    Prefs& reread = again->Service<Prefs>();
    EXPECT_EQ(reread.GetInt("LocalCoin"), 125);
    EXPECT_EQ(reread.GetInt("Lowest"), INT32_MIN);
    EXPECT_EQ(reread.GetFloat("Volume"), 0.1f);
    // NaN never equals itself, so an equality check would fail even on a correct read.
    EXPECT_TRUE(std::isnan(reread.GetFloat("Broken")));
    EXPECT_EQ(reread.GetFloat("Far"), -INFINITY);
    EXPECT_EQ(reread.GetString("MG_NickName"), "Player417");
    EXPECT_EQ(reread.GetString(oddKey), oddKey);
    EXPECT_TRUE(reread.HasKey("Empty"));
    EXPECT_FALSE(again->log.Contains("damaged"));
}

TEST_F(PrefsTest, AStoreThatNeedNotLastStillWritesEveryChangeWhole) {
    Prefs& prefs = ctx.Service<Prefs>();
    prefs.SetDurable(false);
    prefs.SetInt("LocalCoin", 7);
    prefs.SetString("MG_NickName", "Mone");
    EXPECT_TRUE(prefs.LastWriteSucceeded());
    // The first store has not been destroyed yet, so the values cannot owe their place in the file
    // to a final save on shutdown.
    auto again = Reopen();
    EXPECT_EQ(again->Service<Prefs>().GetInt("LocalCoin"), 7);
    EXPECT_EQ(again->Service<Prefs>().GetString("MG_NickName"), "Mone");
}

TEST_F(PrefsTest, ReadsGiveTheDefaultForMissingKeysAndOtherTypes) {
    Prefs& prefs = ctx.Service<Prefs>();
    prefs.SetString("MG_EquipedSkinID", "seven");
    EXPECT_EQ(prefs.GetInt("MG_EquipedSkinID", 1), 1);
    EXPECT_EQ(prefs.GetInt("Skin_3", 1), 1);
    EXPECT_EQ(prefs.GetFloat("Missing", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("Missing", "Player"), "Player");
    // Setting under another type replaces the value.
    prefs.SetInt("MG_EquipedSkinID", 7);
    EXPECT_EQ(prefs.GetString("MG_EquipedSkinID", "none"), "none");
    EXPECT_EQ(prefs.GetInt("MG_EquipedSkinID", 1), 7);
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndDefaultsAreUsed) {
    // In order: cut off before its closing braces, empty, not an object, a number given as text,
    // an integer above INT32_MAX (2147483647), an entry with two types, a format that is not text,
    // and another version.
    const char* damaged[] = {
        "{\"format\": \"vorrel-preferences\", \"version\": 1, \"entries\": {\"LocalCoin\": {\"int\": 5}",
        "",
        "[1, 2]",
        R"({"format": "vorrel-preferences", "version": 1, "entries": {"LocalCoin": {"int": "5"}}})",
        R"({"format": "vorrel-preferences", "version": 1, "entries": {"LocalCoin": {"int": 5000000000}}})",
        R"({"format": "vorrel-preferences", "version": 1, "entries": {"LocalCoin": {"int": 5, "float": 1}}})",
        R"({"format": 7, "version": 1, "entries": {}})",
        R"({"format": "vorrel-preferences", "version": 2, "entries": {}})",
    };
    // SetUp removed the folder and an ofstream does not create one.
    fs::create_directories(folder);
    int n = 0;
    for (const char* content : damaged) {
        // Files set aside by earlier passes stay in the folder, so the suffix climbs with n: the
        // third text must land in prefs.json.damaged-3 without replacing the first two.
        ++n;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the store opens. Binary mode keeps its bytes as they are for the comparison below.
        std::ofstream(File(), std::ios::binary) << content;
        auto again = Reopen();
        Prefs& prefs = again->Service<Prefs>();
        // None of the texts holds -1, so a 5 salvaged from a damaged entry would show up here.
        EXPECT_EQ(prefs.GetInt("LocalCoin", -1), -1) << content;
        EXPECT_TRUE(again->log.Contains("damaged")) << content;
        const fs::path aside = File().string() + ".damaged-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << content;
        EXPECT_EQ(ReadFile(aside), content);
        EXPECT_FALSE(fs::exists(File()));
        prefs.SetInt("LocalCoin", 10);
        EXPECT_EQ(Reopen()->Service<Prefs>().GetInt("LocalCoin"), 10);
    }
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreSavedAtOnce) {
    Prefs& prefs = ctx.Service<Prefs>();
    prefs.SetInt("LocalCoin", 60);
    prefs.SetInt("GameFinishCount", 3);
    prefs.SetString("MG_NickName", "Ann");
    prefs.DeleteKey("GameFinishCount");
    EXPECT_FALSE(Reopen()->Service<Prefs>().HasKey("GameFinishCount"));
    EXPECT_TRUE(Reopen()->Service<Prefs>().HasKey("LocalCoin"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("LocalCoin"));
    auto again = Reopen();
    EXPECT_FALSE(again->Service<Prefs>().HasKey("LocalCoin"));
    EXPECT_FALSE(again->Service<Prefs>().HasKey("MG_NickName"));
    // Only the store's file is left in the folder: no temporary files remain.
    int files = 0;
    // The bool counts as 1 for a regular file. A total of 1 also shows that DeleteAll leaves the
    // store's file in place.
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsRefusedAndNothingChanges) {
    Prefs& prefs = ctx.Service<Prefs>();
    prefs.SetString("MG_NickName", "Ann");
    // The bytes ff and fe occur nowhere in UTF-8, and the c3 below opens a two-byte character
    // whose second byte is missing.
    prefs.SetString("MG_NickName", "\xff\xfe");
    prefs.SetInt("\xc3", 1);
    EXPECT_EQ(prefs.GetString("MG_NickName"), "Ann");
    EXPECT_FALSE(prefs.HasKey("\xc3"));
    EXPECT_TRUE(ctx.log.Contains("not UTF-8"));
    EXPECT_EQ(Reopen()->Service<Prefs>().GetString("MG_NickName"), "Ann");
}

TEST_F(PrefsTest, ClientsKeepSeparateStores) {
    ClientContext other("other", 2);
    // Written before the other client first opens its store, so a shared file would give the key
    // away.
    ctx.Service<Prefs>().SetInt("LocalCoin", 5);
    EXPECT_NE(other.Service<Device>().DataPath(), folder);
    EXPECT_FALSE(other.Service<Prefs>().HasKey("LocalCoin"));
}

}  // namespace
