#include "app/options.h"

#include <gtest/gtest.h>

using namespace vorrel;
using namespace vorrel::app;

namespace {

bots::ModeTable TestModes() {
    bots::ModeTable modes;
    bots::ModeEntry puppets;
    puppets.name = "puppets";
    puppets.minPlayers = 2;
    puppets.maxPlayers = 24;
    modes.Add(puppets);
    return modes;
}

ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args, TestModes()); }

TEST(OptionsTest, PlayTakesEveryOption) {
    auto parsed = Parse({"play", "--mode", "puppets", "--players", "24", "--seed", "18446744073709551615",
                         "--latency-ms", "40", "--realtime", "--report", "out.json"});
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& play = std::get<PlayOptions>(*parsed.command);
    EXPECT_EQ(play.mode, "puppets");
    EXPECT_EQ(play.players, 24);
    EXPECT_EQ(play.seed, 18446744073709551615ull);
    EXPECT_EQ(play.latencyMs, 40);
    EXPECT_TRUE(play.realtime);
    EXPECT_EQ(play.reportPath, "out.json");
}

TEST(OptionsTest, PlayDefaults) {
    auto parsed = Parse({"play", "--mode", "puppets", "--players", "2"});
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& play = std::get<PlayOptions>(*parsed.command);
    EXPECT_EQ(play.seed, 1u);
    EXPECT_EQ(play.latencyMs, 0);
    EXPECT_FALSE(play.realtime);
    EXPECT_TRUE(play.reportPath.empty());
}

TEST(OptionsTest, RelayAndBots) {
    auto relay = Parse({"relay", "--port", "7777"});
    ASSERT_TRUE(relay.command) << relay.message;
    EXPECT_EQ(std::get<RelayOptions>(*relay.command).port, 7777);

    auto bots = Parse({"bots", "--server", "127.0.0.1:7777", "--mode", "puppets", "--players", "1"});
    ASSERT_TRUE(bots.command) << bots.message;
    const auto& b = std::get<BotsOptions>(*bots.command);
    EXPECT_EQ(b.host, "127.0.0.1");
    EXPECT_EQ(b.port, 7777);
    EXPECT_EQ(b.players, 1);
}

TEST(OptionsTest, BadCommandLinesGiveOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"dance"},
        {"play", "--mode", "chess", "--players", "8"},
        {"play", "--players", "8"},
        {"play", "--mode", "puppets"},
        {"play", "--mode", "puppets", "--players", "1"},
        {"play", "--mode", "puppets", "--players", "25"},
        {"play", "--mode", "puppets", "--players", "eight"},
        {"play", "--mode", "puppets", "--players", "8x"},
        {"play", "--mode", "puppets", "--players", "0x8"},
        {"play", "--mode", "puppets", "--players", "8", "--seed", "-1"},
        {"play", "--mode", "puppets", "--players", "8", "--seed", "18446744073709551616"},
        {"play", "--mode", "puppets", "--players", "8", "--latency-ms", "-5"},
        {"play", "--mode", "puppets", "--players", "8", "--latency-ms", "2001"},
        {"play", "--mode", "puppets", "--players", "8", "--colour", "red"},
        {"relay", "--port", "0"},
        {"relay", "--port", "65536"},
        {"bots", "--server", "localhost", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", ":7777", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", "localhost:http", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", "localhost:7777", "--mode", "puppets", "--players", "0"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        auto parsed = Parse(args);
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_EQ(parsed.exitCode, kExitBadOptions) << line;
        EXPECT_FALSE(parsed.message.empty()) << line;
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << line << ": " << parsed.message;
    }
}

TEST(OptionsTest, UnknownModeNamesTheKnownOnes) {
    auto parsed = Parse({"play", "--mode", "chess", "--players", "8"});
    EXPECT_NE(parsed.message.find("chess"), std::string::npos);
    EXPECT_NE(parsed.message.find("puppets"), std::string::npos);
}

TEST(OptionsTest, HelpIsNoError) {
    auto parsed = Parse({"play", "--help"});
    EXPECT_FALSE(parsed.command);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--latency-ms"), std::string::npos);
}

}  // namespace
