/*
 * Runs whole matches by calling RunPlay with a mode table holding one scripted mode, and judges
 * them by the exit status, the text written to two temporary streams and the JSON report. Two
 * small brains take the place of the mode's own to look at services inside the clients; they leave
 * what they saw in static members, which a test resets before its run and reads after it. The
 * remaining tests hand made-up match progress to ProgressPrinter and check which moments yield a
 * line and what the line says.
 */
#include "app/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "../bots/scripted_round.h"
#include "app/progress.h"
#include "bots/bot.h"
#include "engine/ads/ads_sdk.h"
#include "file_text.h"
#include "net/client/net_client.h"

using namespace vorrel;
using vorrel::testing::ReadAll;
using namespace vorrel::app;

namespace {

TEST(PlayTest, PrintsProgressAndResultsAndWritesTheReport) {
    bots::ModeTable modes;
    modes.Add(bots::scripted::HalfSecondMode());
    PlayOptions options;
    options.mode = "half";
    options.players = 3;
    options.seed = 9;
    options.reportPath = (std::filesystem::temp_directory_path() / "vorrel_play_test.json").string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // ReadAll(err) is evaluated only when the assertion fails, so a run that ends badly shows its
    // own error text in the test's message.
    ASSERT_EQ(RunPlay(options, modes, out, err), 0) << ReadAll(err);
    const std::string printed = ReadAll(out);
    EXPECT_NE(printed.find("RoundRunning"), std::string::npos) << printed;
    EXPECT_NE(printed.find("nickname"), std::string::npos);
    // Progress lines, one per game second at the most.
    std::istringstream lines(printed);
    // Starting at -1 lets the first line fall in second 0. Each later line must reach a higher
    // whole second: after one at 0.4 s previous is 0, so a line at 0.9 s fails (0 >= 1) and one at
    // 1.0 s passes.
    double previous = -1;
    for (std::string line; std::getline(lines, line);) {
        double seconds = 0;
        // Text that does not open with a bracketed number converts nothing and is skipped. The
        // blank in the format accepts any amount of padding, none included.
        if (std::sscanf(line.c_str(), "[ %lf s]", &seconds) != 1) continue;
        EXPECT_GE(std::floor(seconds), previous + 1) << line;
        previous = std::floor(seconds);
    }
    // Output without a single progress line would slip through the loop and leave previous at -1,
    // so this demands a line from second 1 or later.
    EXPECT_GE(previous, 1);

    std::ifstream in(options.reportPath);
    auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["mode"], "half");
    EXPECT_EQ(report["seed"], 9);
    ASSERT_EQ(report["clients"].size(), 3u);
    for (const auto& client : report["clients"]) {
        EXPECT_NE(printed.find(client["nickname"].get<std::string>()), std::string::npos);
        EXPECT_EQ(client["states"], nlohmann::json::array({1, 2, 3, 4, 5}));
    }
    std::filesystem::remove(options.reportPath);
    std::fclose(out);
    std::fclose(err);
}

TEST(PlayTest, AMatchThatCannotFinishSaysWhyAndFails) {
    bots::ModeEntry broken = bots::scripted::HalfSecondMode();
    // The entry keeps its mode name, so options.mode still finds it and the scene is the one thing
    // wrong.
    broken.scene = "NoSuchScene";
    bots::ModeTable modes;
    modes.Add(broken);
    PlayOptions options;
    options.mode = "half";
    options.players = 2;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunPlay(options, modes, out, err), 1);
    EXPECT_NE(ReadAll(err).find("NoSuchScene"), std::string::npos);
    std::fclose(out);
    std::fclose(err);
}

// Writes down the advert rates its client's advert stand-in works with.
struct AdRatesBrain : bots::Brain {
    // Static because the brains come out of a factory and the test never holds one. The clients'
    // brains append to this one list, a pair of fill rate and failure rate for each Think call.
    static inline std::vector<std::pair<float, float>> seen;
    void Think(bots::Bot& bot) override {
        const AdsSdkSettings& settings = bot.Client().Service<AdsSdk>().settings;
        seen.emplace_back(settings.fillRate, settings.failureRate);
    }
};

TEST(PlayTest, EveryClientTakesTheAdvertRatesOfTheRunAndOnlyThatRun) {
    bots::ModeEntry mode = bots::scripted::HalfSecondMode();
    mode.makeBrain = [] { return std::make_unique<AdRatesBrain>(); };
    bots::ModeTable modes;
    modes.Add(mode);
    PlayOptions options;
    options.mode = "half";
    options.players = 2;
    // Both rates are exact in binary floating point, so the comparisons below can use plain
    // equality.
    options.adFill = 0.25f;
    options.adFailure = 0.5f;
    // A copy, so a run that changed the defaults and left them changed would show in the
    // comparison at the end.
    const AdsSdkSettings before = AdsSdk::Defaults();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    AdRatesBrain::seen.clear();
    ASSERT_EQ(RunPlay(options, modes, out, err), 0) << ReadAll(err);
    // Proves that a brain did think; the loop below would pass over an empty list.
    ASSERT_FALSE(AdRatesBrain::seen.empty());
    for (const auto& [fill, failure] : AdRatesBrain::seen) {
        EXPECT_EQ(fill, 0.25f);
        EXPECT_EQ(failure, 0.5f);
    }
    EXPECT_EQ(AdsSdk::Defaults().fillRate, before.fillRate);
    EXPECT_EQ(AdsSdk::Defaults().failureRate, before.failureRate);
    std::fclose(out);
    std::fclose(err);
}

// Writes down the longest round trip its client measured.
struct PingBrain : bots::Brain {
    static inline int longest = 0;
    // Keeps the maximum over all clients and all calls, so one slow round trip anywhere in the
    // match is enough.
    void Think(bots::Bot& bot) override { longest = std::max(longest, bot.Client().Service<net::NetClient>().GetPing()); }
};

TEST(PlayTest, AMatchCrossesABadNetworkAndTheReportSaysHowBad) {
    bots::ModeEntry mode = bots::scripted::HalfSecondMode();
    mode.makeBrain = [] { return std::make_unique<PingBrain>(); };
    bots::ModeTable modes;
    modes.Add(mode);
    PlayOptions options;
    options.mode = "half";
    options.players = 3;
    // Latency in both directions accounts for 2 * 30 = 60 ms; the longest ping must exceed 80 ms,
    // which leaves 20 ms of margin before jitter and loss count as seen.
    options.latencyMs = 30;
    options.jitterMs = 60;
    // A fraction of one: the printed line shows it as 20%, the report as 0.2.
    options.loss = 0.2;
    options.reportPath = (std::filesystem::temp_directory_path() / "vorrel_play_bad_network.json").string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    PingBrain::longest = 0;
    ASSERT_EQ(RunPlay(options, modes, out, err), 0) << ReadAll(err);
    EXPECT_NE(ReadAll(out).find("latency 30 ms, jitter 60 ms, loss 20%"), std::string::npos);
    // Jitter and resent packets make round trips longer than the latency alone does.
    EXPECT_GT(PingBrain::longest, 2 * options.latencyMs + 20);
    std::ifstream in(options.reportPath);
    const auto report = nlohmann::json::parse(in);
    // Compares the whole object, so an additional key under "network" fails as well as a missing
    // or wrong one.
    EXPECT_EQ(report["network"], nlohmann::json({{"latency_ms", 30}, {"jitter_ms", 60}, {"loss", 0.2}}));
    std::filesystem::remove(options.reportPath);
    std::fclose(out);
    std::fclose(err);
}

// Players and room are fixed at 8, and fields not set here, such as the round numbers, keep their
// defaults.
bots::MatchProgress At(double seconds, int state, int countdown, int alive = 8) {
    bots::MatchProgress p;
    p.gameSeconds = seconds;
    p.state = state;
    p.countdown = countdown;
    p.players = p.inRoom = 8;
    p.alive = alive;
    return p;
}

TEST(ProgressTest, AtMostOneLineASecondAndOnlyNews) {
    ProgressPrinter printer;
    struct Case {
        bots::MatchProgress progress;
        bool printed;
    };
    // News is measured against the last line printed, not the last progress offered. Countdown 5
    // is held back at 0.5 s and printed at 1.0 s; 4 is held back at 1.5 s; at 2.0 s the countdown
    // reads 5 again, which equals the printed line, so nothing comes out.
    const std::vector<Case> cases = {
        {At(0.0, 1, -1), true},
        {At(0.5, 2, 5), false},   // news, but within the same second
        {At(1.0, 2, 5), true},
        {At(1.5, 2, 4), false},
        {At(2.0, 2, 5), false},   // nothing new since the last line
        {At(3.0, 2, 3), true},
        {At(4.0, 4, 90), true},
        {At(5.0, 4, 89), false},  // the running clock alone is news only every ten seconds
        {At(15.0, 4, 80), true},
        {At(16.0, 4, 79, 7), true},
    };
    // One printer takes the cases in order, so each expectation depends on the lines before it;
    // inserting or moving a case can change later results.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(printer.Offer(cases[i].progress).has_value(), cases[i].printed) << "case " << i;
}

TEST(ProgressTest, LineShowsStateCountdownAndPlayers) {
    ProgressPrinter printer;
    auto line = printer.Offer(At(12.0, 2, 3, 6));
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("EnterArenaCountdown"), std::string::npos);
    EXPECT_NE(line->find("  3"), std::string::npos);
    EXPECT_NE(line->find("alive 6"), std::string::npos);
    // A number without a known name falls back to the number itself.
    EXPECT_EQ(RoundStateName(42), "state 42");
    EXPECT_EQ(line->find("round"), std::string::npos) << "a plain match has no rounds to count";
}

TEST(ProgressTest, ATournamentLineTellsTheRoundAndANewRoundIsNews) {
    ProgressPrinter printer;
    bots::MatchProgress first = At(10.0, 5, -1);
    first.round = 1;
    first.rounds = 3;
    ASSERT_TRUE(printer.Offer(first));
    bots::MatchProgress next = first;
    // Only the round and the time differ from the first offer. The new second satisfies the limit
    // of one line a second, which leaves the round as the sole news.
    next.gameSeconds = 11.0;
    next.round = 2;
    auto line = printer.Offer(next);
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("round 2/3"), std::string::npos) << *line;
}

}  // namespace
