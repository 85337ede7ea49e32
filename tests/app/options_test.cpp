/*
 * Checks what ParseCommandLine makes of the play, relay, load, bots and view command lines: which
 * field an option fills, which defaults apply and which lines are refused. The tests go through
 * Parse, which hands over a small mode table made up here, so player limits and mode numbers come
 * from TestModes and not from the game's own modes. A good line yields a command, read with
 * std::get as the options type of its subcommand. A bad line and a request for help both yield
 * none, and the exit code tells them apart.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/scene.h"

using namespace vorrel;
using namespace vorrel::app;

namespace {

// Four modes, each there for a case below: "puppets" is the ordinary one and may be a tournament
// round, "unbuilt" names a scene that is not registered here, "apart" has a scene but a number
// that cannot be a round, and "knockout" is the tournament itself. Changing a number or a player
// limit here changes what the lists of good and bad command lines further down mean.
bots::ModeTable TestModes() {
    // An empty builder is enough, since no test here lays the scene out. This runs again for each
    // command line parsed, under the same name.
    SceneRegistry::Register("OptionsTestPuppetsScene", [](ClientContext&) {});
    bots::ModeTable modes;
    bots::ModeEntry puppets;
    puppets.name = "puppets";
    puppets.gameMode = 1;
    puppets.scene = "OptionsTestPuppetsScene";
    puppets.minPlayers = 2;
    puppets.maxPlayers = 24;
    modes.Add(puppets);
    // A copy keeps the limits of 2 to 24 players, so only the name, number and scene differ from
    // "puppets". The list "1_9_1" below is refused with this mode's number in it.
    bots::ModeEntry unbuilt = puppets;
    unbuilt.name = "unbuilt";
    unbuilt.gameMode = 9;
    unbuilt.scene = "OptionsTestSceneNeverBuilt";
    modes.Add(unbuilt);
    // A mode with a scene of its own whose number is no tournament round.
    bots::ModeEntry apart = puppets;
    // It keeps the registered scene of "puppets", so the refusal of "1_22_1" cannot come from a
    // scene that was never built.
    apart.name = "apart";
    apart.gameMode = 22;
    modes.Add(apart);
    // This entry starts blank and not as a copy, so it names no scene and sets its own limits of
    // 16 to 32 players. Its number must not appear in a tournament's list either: "1_21_1" is
    // refused.
    bots::ModeEntry knockout;
    knockout.name = "knockout";
    knockout.gameMode = 21;
    knockout.minPlayers = 16;
    knockout.maxPlayers = 32;
    // A stand-alone stub that returns a default value; no round is played in these tests.
    knockout.roundInPlay = [](ClientContext&) { return bots::RoundInPlay{}; };
    modes.Add(knockout);
    return modes;
}

// Builds a new mode table for each command line, so no test sees changes another made to its
// table.
ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args, TestModes()); }

// Gives each option a value other than its default, so that an option which is read but not stored
// would show.
TEST(OptionsTest, PlayTakesEveryOption) {
    auto parsed = Parse({"play", "--mode", "puppets", "--players", "24", "--seed", "18446744073709551615",
                         "--latency-ms", "40", "--jitter-ms", "15", "--loss", "0.05", "--realtime", "--report",
                         "out.json", "--replay", "match.replay", "--view", "match.html", "--threads", "6"});
    // The command is an optional: the test has to stop here when it is empty, as the next line
    // dereferences it. The message then says why the line was refused.
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& play = std::get<PlayOptions>(*parsed.command);
    EXPECT_EQ(play.mode, "puppets");
    EXPECT_EQ(play.players, 24);
    // The largest 64-bit value, 2^64 - 1, which a signed or floating-point reading would not keep.
    // One more, 18446744073709551616, is among the refused lines below.
    EXPECT_EQ(play.seed, 18446744073709551615ull);
    EXPECT_EQ(play.latencyMs, 40);
    EXPECT_EQ(play.jitterMs, 15);
    // An exact comparison, so the text "0.05" has to be read to the same double as the literal.
    EXPECT_EQ(play.loss, 0.05);
    EXPECT_TRUE(play.realtime);
    EXPECT_EQ(play.reportPath, "out.json");
    EXPECT_EQ(play.replayPath, "match.replay");
    EXPECT_EQ(play.viewPath, "match.html");
    EXPECT_EQ(play.threads, 6);
}

// Only the mode and the number of players are given, here the fewest that "puppets" allows.
TEST(OptionsTest, PlayDefaults) {
    auto parsed = Parse({"play", "--mode", "puppets", "--players", "2"});
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& play = std::get<PlayOptions>(*parsed.command);
    EXPECT_EQ(play.seed, 1u);
    EXPECT_EQ(play.latencyMs, 0);
    EXPECT_EQ(play.jitterMs, 0);
    EXPECT_EQ(play.loss, 0.0);
    EXPECT_FALSE(play.realtime);
    EXPECT_TRUE(play.reportPath.empty());
    // hardware_concurrency may return 0 when the number is not known, hence the floor of 1; the
    // default must follow the same rule.
    EXPECT_EQ(play.threads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(OptionsTest, PlayTakesTheTournamentsModesAndTheAdvertRates) {
    auto parsed = Parse({"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_1_1", "--ad-fill",
                         "0.25", "--ad-failure", "1"});
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& play = std::get<PlayOptions>(*parsed.command);
    EXPECT_EQ(play.mode, "knockout");
    EXPECT_EQ(play.knockoutModes, "1_1_1");
    // Both rates are optional, and comparing an empty optional with a number is false, so this
    // checks that the rate was set as well as its value. 0.25 and 1 are exact as floats.
    EXPECT_EQ(play.adFill, 0.25f);
    EXPECT_EQ(play.adFailure, 1.0f);

    // 32 is the most players "knockout" allows; with the 16 above, both ends of its range are
    // accepted.
    auto defaults = Parse({"play", "--mode", "knockout", "--players", "32"});
    ASSERT_TRUE(defaults.command) << defaults.message;
    const auto& drawn = std::get<PlayOptions>(*defaults.command);
    // A list left out stays empty and rates left out stay unset, which keeps "not given" apart
    // from a given rate of 0.
    EXPECT_TRUE(drawn.knockoutModes.empty());
    EXPECT_FALSE(drawn.adFill);
    EXPECT_FALSE(drawn.adFailure);
}

// 15 is one below the minimum TestModes sets. Only the parts of the message that matter are
// checked, so its wording may change around them.
TEST(OptionsTest, TooFewPlayersToStartSaysHowMany) {
    auto parsed = Parse({"play", "--mode", "knockout", "--players", "15"});
    EXPECT_EQ(parsed.exitCode, kExitBadOptions);
    EXPECT_NE(parsed.message.find("at least 16"), std::string::npos) << parsed.message;
    EXPECT_NE(parsed.message.find("first round"), std::string::npos) << parsed.message;
}

TEST(OptionsTest, RelayAndBots) {
    auto relay = Parse({"relay", "--port", "7777"});
    ASSERT_TRUE(relay.command) << relay.message;
    EXPECT_EQ(std::get<RelayOptions>(*relay.command).port, 7777);
    // Unset is not the same as a number here: the optional stays empty until the option is given.
    EXPECT_FALSE(std::get<RelayOptions>(*relay.command).maxPeersPerAddress);
    auto limited = Parse({"relay", "--port", "7777", "--max-peers-per-address", "8"});
    ASSERT_TRUE(limited.command) << limited.message;
    EXPECT_EQ(std::get<RelayOptions>(*limited.command).maxPeersPerAddress, 8);
    EXPECT_FALSE(std::get<RelayOptions>(*relay.command).cluster);
    EXPECT_FALSE(std::get<RelayOptions>(*relay.command).staleUpdateMs);
    // 0 is an accepted value and has to arrive as a set 0, unlike the unset optional checked just
    // above.
    auto keepAll = Parse({"relay", "--port", "7777", "--stale-update-ms", "0"});
    ASSERT_TRUE(keepAll.command) << keepAll.message;
    EXPECT_EQ(std::get<RelayOptions>(*keepAll.command).staleUpdateMs, 0);
    // The node options belong to a cluster: --advertise and --node-name without --cluster are
    // among the refused lines below.
    auto node = Parse({"relay", "--port", "7777", "--cluster", "redis://10.0.0.5:6380", "--advertise", "relay1.example:7777",
                       "--node-name", "relay-1"});
    ASSERT_TRUE(node.command) << node.message;
    const auto& n = std::get<RelayOptions>(*node.command);
    ASSERT_TRUE(n.cluster);
    EXPECT_EQ(n.cluster->first, "10.0.0.5");
    EXPECT_EQ(n.cluster->second, 6380);
    EXPECT_EQ(n.advertise, "relay1.example:7777");
    EXPECT_EQ(n.nodeName, "relay-1");
    // With no port in the address, the standard Redis port 6379 is filled in.
    auto defaultPort = Parse({"relay", "--port", "7777", "--cluster", "redis://cache"});
    ASSERT_TRUE(defaultPort.command) << defaultPort.message;
    EXPECT_EQ(std::get<RelayOptions>(*defaultPort.command).cluster->second, 6379);

    // Both limits go well beyond small values together; the refused lines below put 100001 out of
    // range for each.
    auto crowded = Parse({"relay", "--port", "7777", "--max-peers", "20000", "--max-peers-per-address", "20000"});
    ASSERT_TRUE(crowded.command) << crowded.message;
    EXPECT_EQ(std::get<RelayOptions>(*crowded.command).maxPeers, 20000);
    EXPECT_EQ(std::get<RelayOptions>(*crowded.command).maxPeersPerAddress, 20000);

    // A server and a number of rooms are all that load requires; the clients per room, rate and
    // seconds checked here are defaults.
    auto load = Parse({"load", "--server", "127.0.0.1:7777", "--rooms", "100"});
    ASSERT_TRUE(load.command) << load.message;
    const auto& l = std::get<LoadOptions>(*load.command);
    EXPECT_EQ(l.host, "127.0.0.1");
    EXPECT_EQ(l.port, 7777);
    EXPECT_EQ(l.rooms, 100);
    EXPECT_EQ(l.clientsPerRoom, 24);
    EXPECT_EQ(l.rate, 30);
    EXPECT_EQ(l.seconds, 10);
    auto tuned = Parse({"load", "--server", "127.0.0.1:7777", "--rooms", "3", "--clients-per-room", "8", "--rate", "10",
                        "--seconds", "5", "--threads", "2"});
    ASSERT_TRUE(tuned.command) << tuned.message;
    const auto& t = std::get<LoadOptions>(*tuned.command);
    EXPECT_EQ(t.clientsPerRoom, 8);
    EXPECT_EQ(t.rate, 10);
    EXPECT_EQ(t.seconds, 5);
    EXPECT_EQ(t.threads, 2);

    // One player is accepted here, although play refuses one for the same mode, whose minimum is
    // 2. Zero is refused for both.
    auto bots = Parse({"bots", "--server", "127.0.0.1:7777", "--mode", "puppets", "--players", "1", "--replay", "r.json"});
    ASSERT_TRUE(bots.command) << bots.message;
    const auto& b = std::get<BotsOptions>(*bots.command);
    EXPECT_EQ(b.host, "127.0.0.1");
    EXPECT_EQ(b.port, 7777);
    EXPECT_EQ(b.players, 1);
    EXPECT_EQ(b.replayPath, "r.json");
}

// The replay is a bare argument and the page follows -o; leaving out either one is refused below.
TEST(OptionsTest, ViewTakesTheReplayAndThePage) {
    auto parsed = Parse({"view", "match.replay", "-o", "match.html"});
    ASSERT_TRUE(parsed.command) << parsed.message;
    const auto& view = std::get<ViewOptions>(*parsed.command);
    EXPECT_EQ(view.replayPath, "match.replay");
    EXPECT_EQ(view.pagePath, "match.html");
    auto help = Parse({"play", "--help"});
    EXPECT_NE(help.message.find("--replay"), std::string::npos) << help.message;
    EXPECT_NE(help.message.find("--view"), std::string::npos) << help.message;
}

TEST(OptionsTest, BadCommandLinesGiveOneLineAndStatusTwo) {
    // A new case should keep the rest of its line valid, so that only the value under test can
    // cause the refusal. Many values lie one step outside a limit: 25 players for "puppets", 15
    // and 33 for "knockout", a node name of 33 characters. For load, 834 rooms at the default 24
    // clients come to 20016 clients, where 833 would give 19992. Forms such as "8x", "0x8", "1e-1"
    // and "nan" catch a number reader that stops at the first odd character or takes hexadecimal,
    // exponents or special values.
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
        {"play", "--mode", "puppets", "--players", "8", "--jitter-ms", "-1"},
        {"play", "--mode", "puppets", "--players", "8", "--jitter-ms", "2001"},
        {"play", "--mode", "puppets", "--players", "8", "--loss", "1.5"},
        {"play", "--mode", "puppets", "--players", "8", "--loss", "5%"},
        {"play", "--mode", "puppets", "--players", "8", "--colour", "red"},
        {"play", "--mode", "knockout", "--players", "0"},
        {"play", "--mode", "knockout", "--players", "15"},
        {"play", "--mode", "knockout", "--players", "33"},
        {"play", "--mode", "puppets", "--players", "8", "--knockout-modes", "1_1_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", ""},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_1_1_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1__1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_1_1_"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_x_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_-1_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_01x_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_9_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_4_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_21_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_22_1"},
        {"play", "--mode", "knockout", "--players", "16", "--knockout-modes", "1_1_99999999999"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "1.5"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "-0.1"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "nan"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "inf"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "0x1"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "1e-1"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", "0.5s"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-fill", ""},
        {"play", "--mode", "puppets", "--players", "8", "--ad-failure", "2"},
        {"play", "--mode", "puppets", "--players", "8", "--ad-failure", "half"},
        {"play", "--mode", "puppets", "--players", "8", "--threads", "0"},
        {"play", "--mode", "puppets", "--players", "8", "--threads", "257"},
        {"play", "--mode", "puppets", "--players", "8", "--threads", "all"},
        {"relay", "--port", "0"},
        {"relay", "--port", "65536"},
        {"relay", "--port", "7777", "--max-peers-per-address", "0"},
        {"relay", "--port", "7777", "--max-peers-per-address", "100001"},
        {"relay", "--port", "7777", "--max-peers", "0"},
        {"relay", "--port", "7777", "--max-peers", "100001"},
        {"relay", "--port", "7777", "--max-peers-per-address", "many"},
        {"relay", "--port", "7777", "--stale-update-ms", "-1"},
        {"relay", "--port", "7777", "--stale-update-ms", "10001"},
        {"relay", "--port", "7777", "--cluster", "127.0.0.1:6379"},
        {"relay", "--port", "7777", "--cluster", "redis://"},
        {"relay", "--port", "7777", "--cluster", "redis://:secret@127.0.0.1:6379"},
        {"relay", "--port", "7777", "--cluster", "redis://127.0.0.1:6379/2"},
        {"relay", "--port", "7777", "--cluster", "redis://127.0.0.1:0"},
        {"relay", "--port", "7777", "--advertise", "127.0.0.1:7777"},
        {"relay", "--port", "7777", "--node-name", "one"},
        {"relay", "--port", "7777", "--cluster", "redis://127.0.0.1", "--advertise", "127.0.0.1"},
        {"relay", "--port", "7777", "--cluster", "redis://127.0.0.1", "--node-name", "two words"},
        {"relay", "--port", "7777", "--cluster", "redis://127.0.0.1", "--node-name", std::string(33, 'n')},
        {"bots", "--server", "localhost", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", ":7777", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", "localhost:http", "--mode", "puppets", "--players", "2"},
        {"bots", "--server", "localhost:7777", "--mode", "puppets", "--players", "0"},
        {"play", "--mode", "puppets", "--players", "8", "--replay"},
        {"view"},
        {"view", "match.replay"},
        {"view", "-o", "match.html"},
        {"load", "--rooms", "2"},
        {"load", "--server", "localhost:7777"},
        {"load", "--server", "localhost", "--rooms", "2"},
        {"load", "--server", "localhost:7777", "--rooms", "0"},
        {"load", "--server", "localhost:7777", "--rooms", "834"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--clients-per-room", "1"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--clients-per-room", "65"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--rate", "0"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--rate", "501"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--seconds", "1801"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--threads", "0"},
        {"load", "--server", "localhost:7777", "--rooms", "2", "--threads", "fast"},
    };
    for (const auto& args : cases) {
        // The joined arguments label each check, as all cases share one loop. The checks are
        // EXPECT and not ASSERT, so one wrongly accepted line does not hide those after it.
        std::string line;
        for (const auto& a : args) line += a + " ";
        auto parsed = Parse(args);
        EXPECT_FALSE(parsed.command) << line;
        EXPECT_EQ(parsed.exitCode, kExitBadOptions) << line;
        EXPECT_FALSE(parsed.message.empty()) << line;
        // The message has to fit on one line, so a line break anywhere in it fails, even at the
        // end.
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << line << ": " << parsed.message;
    }
}

// The message has to repeat the name that was typed and list those in the table, so that the user
// can pick one.
TEST(OptionsTest, UnknownModeNamesTheKnownOnes) {
    auto parsed = Parse({"play", "--mode", "chess", "--players", "8"});
    EXPECT_NE(parsed.message.find("chess"), std::string::npos);
    EXPECT_NE(parsed.message.find("puppets"), std::string::npos);
}

TEST(OptionsTest, HelpIsNoError) {
    // Help yields no command, just like a bad line; the exit code of 0 is what sets it apart, so a
    // caller must not take a missing command for an error.
    auto parsed = Parse({"play", "--help"});
    EXPECT_FALSE(parsed.command);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--latency-ms"), std::string::npos);
    // The help says how many players each mode needs and which modes a tournament can list.
    EXPECT_NE(parsed.message.find("knockout 16-32"), std::string::npos) << parsed.message;
    // The number before the name is what a tournament's list is made of, as in "1_1_1".
    EXPECT_NE(parsed.message.find("1 (puppets)"), std::string::npos) << parsed.message;
    EXPECT_NE(parsed.message.find("--ad-failure"), std::string::npos);
}

}  // namespace
