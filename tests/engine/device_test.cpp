/*
 * Checks the simulated device that belongs to a client: its language, the pages it was asked to
 * open, its data folder and its pause listeners. Requests are recorded rather than carried out, so
 * a test can read them back. One test starts a child process, because it depends on a client being
 * the first of its process. The pause test needs a tick to let a listener's owner die.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"

using namespace vorrel;

namespace {

TEST(DeviceTest, DefaultsAndRecordedRequests) {
    ClientContext ctx("phone", 1);
    ContextScope scope(ctx);
    Device& device = Device::Current();
    EXPECT_EQ(device.SystemLanguage(), "English");
    // Current fetches the device anew below and must reach this same one.
    device.SetSystemLanguage("ChineseTraditional");
    EXPECT_EQ(Device::Current().SystemLanguage(), "ChineseTraditional");
    device.OpenWebPage("https://example.org/privacy");
    device.OpenWebPage("https://example.org/terms");
    device.RequestAnalyticsDataPage();
    EXPECT_EQ(device.OpenedWebPages(), (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
    EXPECT_EQ(device.AnalyticsDataPageRequests(), 1);

    ClientContext other("phone", 2);
    // The two clients differ in their number only, and that is enough to separate their folders.
    EXPECT_NE(other.Service<Device>().DataPath(), device.DataPath()) << "same name, still a folder of its own";
    EXPECT_TRUE(other.Service<Device>().OpenedWebPages().empty());
}

// Process ids come round again: the data an earlier process with this one's id left in the
// temporary folder must not reach this process's first client.
TEST(DeviceTest, AFirstClientStartsWithoutWhatAnEarlierProcessOfTheSameIdLeft) {
    // A process of its own, started afresh, so that no client of it has chosen the data folder yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so getpid gives the child's id and the planted folder
    // belongs to the process that makes the client. The child reports through its exit code: 1 if
    // the planted key came through, 0 if not.
    EXPECT_EXIT(
        {
            const std::filesystem::path stale =
                std::filesystem::temp_directory_path() / ("vorrel-" + std::to_string(getpid())) / "1-phone";
            std::filesystem::create_directories(stale);
            std::ofstream(stale / "prefs.json")
                << R"({"format": "vorrel-preferences", "version": 1, "entries": {"LocalCoin": {"int": 999}}})";
            ClientContext ctx("phone", 1);
            ContextScope scope(ctx);
            std::exit(ctx.Service<Prefs>().HasKey("LocalCoin") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DeviceTest, PauseListenersHearChangesUntilRemovedOrTheirOwnerDies) {
    ClientContext ctx("phone", 1);
    ContextScope scope(ctx);
    Device& device = Device::Current();
    std::vector<std::string> heard;
    GameObject* lobby = CreateObject("Lobby");
    // Tied to the lobby object, so it goes when that object is destroyed. The plain listener below
    // has no owner and must be removed by the number it was given.
    device.AddPauseListener([&](bool p) { heard.push_back(p ? "lobby paused" : "lobby resumed"); }, lobby);
    int plain = device.AddPauseListener([&](bool p) { heard.push_back(p ? "paused" : "resumed"); });

    device.SetPaused(true);
    // Setting the state it already has is no change, so the listeners hear one pause and not two.
    device.SetPaused(true);
    EXPECT_TRUE(device.Paused());
    Destroy(lobby);
    // Destroy takes effect at the end of a frame; without this tick the lobby would still hear the
    // resume.
    ctx.Tick(0.02f);
    device.SetPaused(false);
    device.RemovePauseListener(plain);
    // By now nobody listens, so this pause adds nothing to the list.
    device.SetPaused(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"lobby paused", "paused", "resumed"}));
}

}  // namespace
