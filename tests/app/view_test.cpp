// `vorrel play --replay/--view` and `vorrel view`: a recorded match reads back to the results
// table the run printed, text from the match cannot break out of the page's data, and a bad
// replay gets one line, status 2 and no page.
#include "app/view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../bots/scripted_round.h"
#include "app/play.h"
#include "app/report.h"
#include "bots/replay_file.h"
#include "file_text.h"
#include "scenes/scene_catalog.h"
#include "temporary_files.h"

using namespace vorrel;
using vorrel::testing::ReadAll;
using vorrel::testing::ReadFile;
using namespace vorrel::app;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, which the gzip inputs need, and trunc lets one path be
// reused. The stream is a temporary, so it is flushed and closed at the end of the statement,
// before RunView opens the path.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The smallest document that is a replay: one scene, one frame, one player.
json SmallReplay() {
    // The parts refer to each other: the frame's scene 0 is an index into scenes, its time 1.0
    // lies within that scene's 0.5 to 1.0, and actor 1 is the same player in people, characters,
    // events and results. The objects list is spelled json::array() because bare braces would give
    // null.
    return {{"format", "vorrel-replay"},
            {"version", 1},
            {"mode", "puppets"},
            {"tournament", false},
            {"seed", 1},
            {"players", 1},
            {"sampleHz", 10},
            {"duration", 1.0},
            {"people", {{{"actor", 1}, {"nickname", "bot-01"}, {"skin", "#e0584f"}}}},
            {"scenes",
             {{{"name", "PuppetsScene"},
               {"start", 0.5},
               {"end", 1.0},
               {"bounds", {-1, -1, 1, 1}},
               {"level", {{{"x", 0}, {"z", 0}, {"w", 2}, {"d", 2}, {"yaw", 0}, {"bottom", -1}, {"top", 0}}}}}}},
            {"frames",
             {{{"t", 1.0},
               {"scene", 0},
               {"master", 1},
               {"state", 2},
               {"countdowns", {{"b", 3}, {"c", 0}, {"d", 90}}},
               {"characters", {{1, 0.5, 0, 0.25, 90, "alive"}}},
               {"objects", json::array()}}}},
            {"events", {{{"t", 0.9}, {"kind", "chat"}, {"actor", 1}, {"nickname", "bot-01"}, {"text", "gg"}}}},
            {"results",
             {{{"actor", 1}, {"nickname", "bot-01"}, {"result", "win"}, {"rounds", 1}, {"eliminated_at", nullptr},
               {"eliminated_how", nullptr}}}}};
}

// The JSON inside the page's data element.
std::string PageData(const std::string& page) {
    const std::string open = R"(<script id="replay-data" type="application/json">)";
    const size_t start = page.find(open);
    if (start == std::string::npos) return {};
    const size_t from = start + open.size();
    // The data ends at the first closing tag, as it does for a browser. A nickname that carried a
    // raw closing tag would cut the JSON short here and the parse would fail.
    return page.substr(from, page.find("</script>", from) - from);
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(ViewTest, APlayedMatchReadsBackToTheResultsTableItPrinted) {
    Kavo::Scenes::RegisterScenes();
    const fs::path folder = fs::temp_directory_path() / "vorrel_view_test_play";
    fs::create_directories(folder);
    PlayOptions options;
    options.mode = "puppets";
    options.players = 4;
    options.seed = 5;
    options.replayPath = (folder / "match.replay").string();
    options.viewPath = (folder / "match.html").string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunPlay(options, bots::KnownModes(), out, err), 0) << ReadAll(err);
    const std::string printed = ReadAll(out);

    std::string error;
    const std::optional<json> replay = bots::ReadReplay(options.replayPath, error);
    ASSERT_TRUE(replay) << error;
    // This table is built from the file alone, so a result lost or changed on its way to disk
    // shows up as a difference from the printed one.
    const std::string table = ResultsTable(bots::ReplayResults(*replay));
    EXPECT_NE(printed.find("\n" + table + "\n"), std::string::npos) << table << "\n---\n" << printed;

    // The page written in the same run holds the same document.
    EXPECT_EQ(json::parse(PageData(ReadFile(options.viewPath))), *replay);
    std::fclose(out);
    std::fclose(err);
    fs::remove_all(folder);
}

TEST(ViewTest, AMatchThatNeverReachedAModeSceneWritesNoReplay) {
    bots::ModeTable modes;
    modes.Add(bots::scripted::HalfSecondMode());
    PlayOptions options;
    options.mode = "half";
    options.players = 2;
    options.replayPath = (fs::temp_directory_path() / "vorrel_view_test_none.replay").string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // This is status 1, not the status for bad options: the options are fine and the match itself
    // comes to nothing.
    EXPECT_EQ(RunPlay(options, modes, out, err), 1);
    EXPECT_NE(ReadAll(err).find("no replay written"), std::string::npos);
    EXPECT_FALSE(fs::exists(options.replayPath));
    std::fclose(out);
    std::fclose(err);
}

TEST(ViewTest, TextFromTheMatchCannotEndThePagesDataElement) {
    const std::string hostile = "</script><img src=x onerror=alert(1)>";
    json replay = SmallReplay();
    replay["people"][0]["nickname"] = hostile;
    // U+2028 and U+2029 are legal inside JSON strings but ended a line in older JavaScript, and an
    // opening comment mark changes how an HTML parser looks for the end of a script.
    replay["events"][0]["text"] = hostile + "\u2028\u2029<!--";
    const std::string page = ReplayPage(replay);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<!--"), std::string::npos);
    EXPECT_EQ(page.find("\u2028"), std::string::npos);
    // The template has closing tags of its own, so the count is compared with the template's
    // rather than with a fixed number; equal counts mean the data added none.
    EXPECT_EQ(Count(page, "</script>"), Count(std::string(ReplayPageTemplate()), "</script>"));
    EXPECT_EQ(json::parse(PageData(page)), replay);
}

TEST(ViewTest, ABadReplayGetsOneLineStatusTwoAndNoPage) {
    const fs::path folder = fs::temp_directory_path() / "vorrel_view_test_bad";
    fs::create_directories(folder);
    // The text alone is as long as the threshold and the rest of the document takes it past that,
    // so EncodeReplay returns gzip for the last two cases to damage.
    const std::string compressed = bots::EncodeReplay([] {
        json large = SmallReplay();
        large["events"][0]["text"] = std::string(bots::kReplayCompressAbove, 'x');
        return large;
    }());
    auto without = [](const char* key) {
        json replay = SmallReplay();
        replay.erase(key);
        return replay.dump();
    };
    // The pointer walks objects by key and arrays by index, so /frames/0/characters/0/5 replaces
    // the sixth cell of the first character row, "alive" in the small replay.
    auto with = [](const json::json_pointer& where, json value) {
        json replay = SmallReplay();
        replay[where] = std::move(value);
        return replay.dump();
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Scene 3 is refused because the small replay has only scene 0. The damaged gzip keeps the
    // first 10 bytes, the length of gzip's fixed header, so it is still recognised as gzip and
    // fails in the data that follows.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"not JSON", "this is no replay", "not JSON"},
        {"cut short", SmallReplay().dump().substr(0, 100), "not JSON"},
        {"a list", "[1, 2]", "not a JSON object"},
        {"another format", with("/format"_json_pointer, "vorrel-report"), "format"},
        {"a later version", with("/version"_json_pointer, 2), "version: 2"},
        {"no frames", without("frames"), "frames: missing"},
        {"frames empty", with("/frames"_json_pointer, json::array()), "no frames"},
        {"no results", without("results"), "results: missing"},
        {"a frame of no scene", with("/frames/0/scene"_json_pointer, 3), "frames[0].scene"},
        {"a short character row", with("/frames/0/characters/0"_json_pointer, {1, 2}), "frames[0].characters[0]"},
        {"an unknown character state", with("/frames/0/characters/0/5"_json_pointer, "asleep"), "asleep"},
        {"a result that is none of the three", with("/results/0/result"_json_pointer, "draw"), "results[0].result"},
        {"truncated gzip", compressed.substr(0, compressed.size() / 2), "truncated"},
        {"damaged gzip", compressed.substr(0, 10) + std::string(64, 'z'), "gzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = folder / "bad.replay";
        const fs::path page = folder / "bad.html";
        // Both paths are shared by all the cases. The input is overwritten each time, but a page
        // written by mistake would stay and fail the later cases as well.
        WriteFile(input, c.bytes);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunView({input.string(), page.string()}, out, err), kExitBadOptions);
        const std::string said = ReadAll(err);
        // rfind from position 0 can only match at the start, so this asks for a prefix: program
        // name, then the path of the input.
        EXPECT_EQ(said.rfind("vorrel: " + input.string() + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(Count(said, "\n"), 1u) << said;
        EXPECT_EQ(said.back(), '\n');
        EXPECT_FALSE(fs::exists(page));
        EXPECT_FALSE(vorrel::testing::TemporaryFileBeside(page));
        std::fclose(out);
        std::fclose(err);
    }
    // A file that is not there, or a folder, is told the same way.
    for (const auto& [input, says] : {std::pair{folder / "none.replay", "cannot be read"}, std::pair{folder, "folder"}}) {
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunView({input.string(), (folder / "none.html").string()}, stdout, err), kExitBadOptions);
        EXPECT_NE(ReadAll(err).find(says), std::string::npos) << input;
        std::fclose(err);
    }

    // The small document itself is a replay, and makes a page.
    WriteFile(folder / "good.replay", SmallReplay().dump());
    // This also backs the cases above: were the small replay refused as it stands, a spoiled copy
    // could be turned down for a reason other than the one under test.
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(RunView({(folder / "good.replay").string(), (folder / "good.html").string()}, out, stderr), 0);
    EXPECT_TRUE(fs::exists(folder / "good.html"));
    std::fclose(out);
    fs::remove_all(folder);
}

}  // namespace
