// The replay page in a real headless Chromium: the page of a recorded Puppets match loads without
// an error, a moment scrubbed to shows the counts the match printed for it, and a screenshot of it
// is a picture; nicknames and chat holding markup are shown as text and run nothing; a tournament's
// page follows its scenes.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "headless_chromium.h"

namespace fs = std::filesystem;
using vorrel::testing::BrowserRun;
using vorrel::testing::FileUrl;
using vorrel::testing::HeadlessChromium;
using vorrel::testing::ReadFile;
using vorrel::testing::RunProgram;

namespace {

const char* const kMarkup = "<img src=x onerror=alert(1)>";
const char* const kMarkupAsText = "&lt;img src=x onerror=alert(1)&gt;";

// What the page shows in its counters and flags, read from its DOM.
struct PageState {
    bool ready = false;
    std::string errors;
    int alive = -1;
    int passed = -1;
    int eliminated = -1;
};

int NumberIn(const std::string& dom, const std::string& id) {
    std::smatch m;
    if (!std::regex_search(dom, m, std::regex("id=\"" + id + "\">(\\d+)<"))) return -1;
    return std::stoi(m[1]);
}

PageState ReadPage(const std::string& dom) {
    PageState page;
    std::smatch m;
    page.ready = std::regex_search(dom, std::regex("<body[^>]*data-ready=\"1\""));
    if (std::regex_search(dom, m, std::regex("<pre id=\"errors\">([^<]*)</pre>"))) page.errors = m[1];
    page.alive = NumberIn(dom, "count-alive");
    page.passed = NumberIn(dom, "count-passed");
    page.eliminated = NumberIn(dom, "count-eliminated");
    return page;
}

// The markup from the element with `id` up to the first closing `tag` after it.
std::string ElementText(const std::string& dom, const std::string& id, const std::string& tag) {
    const size_t start = dom.find("id=\"" + id + "\"");
    if (start == std::string::npos) return "";
    const size_t end = dom.find("</" + tag + ">", start);
    return dom.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int Occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

std::string Describe(const BrowserRun& run) {
    std::string text = fmt::format("chromium exit status {}\n", run.status);
    for (const std::string& line : run.console) {
        text += "  " + line + "\n";
        if (line.find("Executing inline script violates") != std::string::npos)
            text += "  (the page's script changed: scripts/seal-replay-page writes its new hash)\n";
    }
    return text + run.log.substr(0, 4000);
}

// One progress line of `vorrel play`: the counts it printed at that moment of the match.
struct ProgressLine {
    double seconds;
    int alive;
    int passed;
};

std::vector<ProgressLine> ProgressLines(const std::string& printed) {
    static const std::regex line(R"(^\[\s*([0-9.]+) s\].*\balive (\d+)\s+passed (\d+))");
    std::vector<ProgressLine> lines;
    std::istringstream in(printed);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) lines.push_back({std::stod(m[1]), std::stoi(m[2]), std::stoi(m[3])});
    }
    return lines;
}

// A moment well inside a stretch where the printed counts held: one with players still running and
// players through, the most through. A line is printed within a second of a change, so when the
// next line comes two seconds or more later nothing changed in between.
std::optional<ProgressLine> SteadyMoment(const std::vector<ProgressLine>& lines) {
    auto telling = [](const ProgressLine& l) { return std::pair(l.passed > 0 && l.alive > l.passed, l.passed); };
    std::optional<ProgressLine> best;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const ProgressLine& now = lines[i];
        const ProgressLine& next = lines[i + 1];
        if (next.seconds < std::floor(now.seconds) + 2.5) continue;
        const ProgressLine moment{(now.seconds + next.seconds) / 2, now.alive, now.passed};
        if (!best || telling(moment) > telling(*best)) best = moment;
    }
    return best;
}

// Eliminations the report gives up to `seconds`.
int EliminatedBy(const nlohmann::json& report, double seconds) {
    int eliminated = 0;
    for (const auto& client : report.at("clients"))
        if (client.at("eliminated_at").is_number() && client.at("eliminated_at").get<double>() <= seconds) ++eliminated;
    return eliminated;
}

struct PictureStats {
    int width = 0;
    int height = 0;
    size_t colours = 0;
    double commonestShare = 1;
};

std::optional<PictureStats> ReadPicture(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    PictureStats stats{static_cast<int>(image.width), static_cast<int>(image.height)};
    std::vector<uint32_t> colours;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        colours.push_back(pixels[i] << 24 | pixels[i + 1] << 16 | pixels[i + 2] << 8 | pixels[i + 3]);
    std::sort(colours.begin(), colours.end());
    size_t longest = 0;
    for (size_t i = 0; i < colours.size();) {
        size_t j = i;
        while (j < colours.size() && colours[j] == colours[i]) ++j;
        ++stats.colours;
        longest = std::max(longest, j - i);
        i = j;
    }
    if (!colours.empty()) stats.commonestShare = double(longest) / double(colours.size());
    return stats;
}

class ReplayPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorrel_page_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const std::optional<fs::path> chromium = vorrel::testing::FindChromium();
        // Missing Chromium is a failure, never a skip: the page would go untested.
        ASSERT_TRUE(chromium) << "chromium is not installed; scripts/install-deps installs it";
        browser.emplace(*chromium, dir);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(dir, ignored);
    }

    // Runs the built `vorrel` with `args`; its output, with its errors after a failure.
    int Vorrel(const std::vector<std::string>& args, std::string& output) {
        std::vector<std::string> argv = {VORREL_COMMAND};
        argv.insert(argv.end(), args.begin(), args.end());
        const int status = RunProgram(argv, dir / "vorrel.out", dir / "vorrel.err");
        output = ReadFile(dir / "vorrel.out");
        if (status != 0) output += ReadFile(dir / "vorrel.err");
        return status;
    }

    fs::path dir;
    std::optional<HeadlessChromium> browser;
};

TEST_F(ReplayPageTest, RecordedPuppetsMatchPlaysBackWithTheCountsItPrinted) {
    const fs::path page = dir / "match.html";
    const fs::path report = dir / "report.json";
    std::string printed;
    ASSERT_EQ(Vorrel({"play", "--mode", "puppets", "--players", "6", "--seed", "3", "--replay",
                      (dir / "match.replay").string(), "--report", report.string(), "--view", page.string()},
                     printed),
              0)
        << printed;
    const std::optional<ProgressLine> moment = SteadyMoment(ProgressLines(printed));
    ASSERT_TRUE(moment) << printed;
    const nlohmann::json reported = nlohmann::json::parse(ReadFile(report));
    // The moment must tell something: players running, through the finish and out.
    ASSERT_GT(moment->passed, 0) << printed;
    ASSERT_GT(moment->alive, moment->passed) << printed;
    ASSERT_GT(EliminatedBy(reported, moment->seconds), 0) << printed;

    const std::string at = fmt::format("t={:.2f}", moment->seconds);
    const BrowserRun run = browser->DumpDom(FileUrl(page, at));
    ASSERT_EQ(run.status, 0) << Describe(run);
    EXPECT_TRUE(run.console.empty()) << Describe(run);
    const PageState shown = ReadPage(run.output);
    EXPECT_TRUE(shown.ready) << Describe(run);
    EXPECT_EQ(shown.errors, "");
    // The printed "alive" counts every player not eliminated, those through the finish too.
    EXPECT_EQ(shown.alive + shown.passed, moment->alive) << at << "\n" << printed;
    EXPECT_EQ(shown.passed, moment->passed) << at << "\n" << printed;
    EXPECT_EQ(shown.eliminated, EliminatedBy(reported, moment->seconds)) << at;

    const fs::path picture = dir / "page.png";
    const BrowserRun shot = browser->Screenshot(FileUrl(page, at), picture);
    ASSERT_EQ(shot.status, 0) << Describe(shot);
    EXPECT_TRUE(shot.console.empty()) << Describe(shot);
    const std::optional<PictureStats> stats = ReadPicture(picture);
    ASSERT_TRUE(stats) << picture;
    EXPECT_EQ(stats->width, 1280);
    EXPECT_EQ(stats->height, 800);
    // A drawn map, text and markers: many colours, no single one covering nearly everything.
    EXPECT_GT(stats->colours, 200u);
    EXPECT_LT(stats->commonestShare, 0.8);
    std::error_code copied;
    fs::copy_file(picture, VORREL_PAGE_SCREENSHOT, fs::copy_options::overwrite_existing, copied);
    EXPECT_FALSE(copied) << copied.message();
}

TEST_F(ReplayPageTest, MarkupInNicknamesAndChatIsShownAsTextAndRunsNothing) {
    const fs::path page = dir / "markup.html";
    std::string printed;
    ASSERT_EQ(Vorrel({"view", "tests/app/data/markup_replay.json", "-o", page.string()}, printed), 0) << printed;
    ASSERT_NE(ReadFile("tests/app/data/markup_replay.json").find(kMarkup), std::string::npos);

    const BrowserRun run = browser->DumpDom(FileUrl(page, "t=15"));
    ASSERT_EQ(run.status, 0) << Describe(run);
    // A handler that ran, or one the page's policy had to refuse, would both be logged here.
    EXPECT_TRUE(run.console.empty()) << Describe(run);
    const PageState shown = ReadPage(run.output);
    EXPECT_TRUE(shown.ready) << Describe(run);
    EXPECT_EQ(shown.errors, "");

    const std::string chat = ElementText(run.output, "chat", "ul");
    const std::string players = ElementText(run.output, "results", "tbody");
    // The chat line and its sender, and the player's row, each show the markup as text.
    EXPECT_GE(Occurrences(chat, kMarkupAsText), 2) << chat;
    EXPECT_NE(players.find(kMarkupAsText), std::string::npos) << players;
    EXPECT_NE(chat.find("&lt;/script&gt;&lt;script&gt;"), std::string::npos) << chat;
    EXPECT_EQ(run.output.find("<img"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("<title>ran"), std::string::npos);
}

TEST_F(ReplayPageTest, ATournamentsPageMovesFromSceneToSceneWithItsRoundsCounts) {
    const fs::path page = dir / "tournament.html";
    std::string printed;
    ASSERT_EQ(Vorrel({"view", "tests/app/data/tournament_replay.json", "-o", page.string()}, printed), 0) << printed;
    struct Moment {
        const char* at;
        const char* hud;
        int alive, passed, eliminated;
    };
    // The second round starts from its own players: two eliminated in the first do not count.
    for (const Moment& m : {Moment{"t=10", "round 1/2  PuppetsScene  RoundOver", 0, 2, 2},
                            Moment{"t=17", "round 2/2  GlassBridgeScene  RoundRunning  01:28", 1, 0, 1}}) {
        const BrowserRun run = browser->DumpDom(FileUrl(page, m.at));
        ASSERT_EQ(run.status, 0) << Describe(run);
        EXPECT_TRUE(run.console.empty()) << Describe(run);
        const PageState shown = ReadPage(run.output);
        EXPECT_TRUE(shown.ready) << m.at;
        EXPECT_NE(ElementText(run.output, "hud", "span").find(m.hud), std::string::npos)
            << m.at << ": " << ElementText(run.output, "hud", "span");
        EXPECT_EQ(shown.alive, m.alive) << m.at;
        EXPECT_EQ(shown.passed, m.passed) << m.at;
        EXPECT_EQ(shown.eliminated, m.eliminated) << m.at;
    }
}

}  // namespace
