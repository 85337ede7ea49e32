/*
 * Builds a finished two-client match by hand and checks the two forms a record is turned into: the
 * JSON report, in memory and written to disk, and the plain-text results table. Each test takes a
 * fresh record from the same builder and alters only what its case needs, so a change to the
 * builder's values reaches the expectations of several tests. The cases cover a finished match,
 * one that failed, a tournament with clients stopped early, and a path that cannot be written.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "temporary_files.h"

using namespace vorrel;
using namespace vorrel::app;

namespace {

bots::MatchRecord TwoClients() {
    bots::MatchRecord m;
    m.mode = "puppets";
    m.seed = 7;
    m.players = 2;
    m.gameSeconds = 112.5;
    m.wallSeconds = 3.25;
    m.completed = true;
    bots::ClientRecord winner;
    winner.actor = 1;
    winner.nickname = "Alba";
    winner.scenes = {"PuppetsScene"};
    winner.states = {1, 2, 3, 4, 5};
    winner.result = bots::Outcome::Win;
    winner.passed = true;
    // The values follow the order scene, states, passed, dead, the same four the JSON of a round
    // carries.
    winner.rounds = {{"PuppetsScene", {1, 2, 3, 4, 5}, true, false}};
    // Starts as a copy, so scenes, states and the round entry are the winner's; only the fields
    // assigned below differ.
    bots::ClientRecord loser = winner;
    loser.actor = 2;
    loser.nickname = "Bruno";
    loser.result = bots::Outcome::Loss;
    loser.passed = false;
    loser.dead = true;
    loser.eliminatedAt = 40.5;
    loser.eliminatedHow = "moved while the doll watched";
    m.clients = {winner, loser};
    return m;
}

TEST(ReportTest, CarriesEveryField) {
    auto json = ReportJson(TwoClients());
    EXPECT_EQ(json["mode"], "puppets");
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["players"], 2);
    EXPECT_DOUBLE_EQ(json["game_seconds"].get<double>(), 112.5);
    EXPECT_DOUBLE_EQ(json["wall_seconds"].get<double>(), 3.25);
    EXPECT_TRUE(json["completed"].get<bool>());
    // A finished match has no "failure" key at all, whereas a client's unset elimination and stop
    // reason stay in the report as null. Readers of the report must handle the two forms
    // differently.
    EXPECT_FALSE(json.contains("failure"));
    ASSERT_EQ(json["clients"].size(), 2u);
    const auto& winner = json["clients"][0];
    EXPECT_EQ(winner["actor"], 1);
    EXPECT_EQ(winner["nickname"], "Alba");
    EXPECT_EQ(winner["scenes"], nlohmann::json::array({"PuppetsScene"}));
    EXPECT_EQ(winner["states"], nlohmann::json::array({1, 2, 3, 4, 5}));
    EXPECT_EQ(winner["result"], "win");
    EXPECT_TRUE(winner["passed"].get<bool>());
    EXPECT_FALSE(winner["dead"].get<bool>());
    EXPECT_TRUE(winner["eliminated_at"].is_null());
    EXPECT_TRUE(winner["eliminated_how"].is_null());
    EXPECT_TRUE(winner["stop_reason"].is_null());
    EXPECT_EQ(winner["rounds"], nlohmann::json::parse(R"([{"scene": "PuppetsScene", "states": [1, 2, 3, 4, 5],
                                                           "passed": true, "dead": false}])"));
    const auto& loser = json["clients"][1];
    EXPECT_EQ(loser["result"], "loss");
    EXPECT_TRUE(loser["dead"].get<bool>());
    EXPECT_DOUBLE_EQ(loser["eliminated_at"].get<double>(), 40.5);
    EXPECT_EQ(loser["eliminated_how"], "moved while the doll watched");
}

TEST(ReportTest, AnUnfinishedRunSaysWhy) {
    auto match = TwoClients();
    match.completed = false;
    match.failure = "the round did not end within 300 s";
    // The enum value None becomes the string "none", not null.
    match.clients[0].result = bots::Outcome::None;
    auto json = ReportJson(match);
    EXPECT_EQ(json["failure"], match.failure);
    EXPECT_EQ(json["clients"][0]["result"], "none");
}

TEST(ReportTest, ATournamentShowsRoundsPlayedAndWhyClientsStoppedEarly) {
    auto match = TwoClients();
    match.mode = "knockout";
    match.tournament = true;
    const std::string reason = "the tournament's round 2 plays mode 7, which has no scene \"RunChaseScene\"";
    match.clients[0].stopReason = reason;
    match.clients[0].result = bots::Outcome::None;
    // Copied after the reason and result are set, so Alba and Carla share one reason while Bruno,
    // between them in the list, has none. The table must therefore print the reason once and leave
    // Bruno out of the names under it.
    bots::ClientRecord third = match.clients[0];
    third.nickname = "Carla";
    match.clients.push_back(third);
    EXPECT_EQ(ReportJson(match)["clients"][0]["stop_reason"], reason);
    const std::string table = ResultsTable(match);
    EXPECT_NE(table.find("rounds"), std::string::npos) << table;
    // One line for the reason, then the clients it sent home.
    EXPECT_NE(table.find(reason + "\n  Alba, Carla\n"), std::string::npos) << table;
    EXPECT_EQ(ResultsTable(TwoClients()).find("rounds"), std::string::npos) << "a plain match plays one round";
}

TEST(ReportTest, WritesAFileThatReadsBack) {
    const auto path = std::filesystem::temp_directory_path() / "vorrel_report_test.json";
    std::string error;
    ASSERT_TRUE(WriteReport(path.string(), ReportJson(TwoClients()), error)) << error;
    std::ifstream in(path);
    auto back = nlohmann::json::parse(in);
    // Compares parsed values, so the file's indentation is free to change while every value must
    // survive the trip through text.
    EXPECT_EQ(back, ReportJson(TwoClients()));
    // Once the write has succeeded, the report must stand alone, with no temporary file left next
    // to it.
    EXPECT_FALSE(vorrel::testing::TemporaryFileBeside(path));
    std::filesystem::remove(path);
}

TEST(ReportTest, AnUnwritablePathIsAnError) {
    std::string error;
    // The folder does not exist, so the file cannot be created; the error text has to name the
    // path for the user to find the mistake.
    EXPECT_FALSE(WriteReport("/nonexistent-folder/report.json", ReportJson(TwoClients()), error));
    EXPECT_NE(error.find("nonexistent-folder"), std::string::npos);
}

TEST(ReportTest, TableShowsEveryClientWithItsElimination) {
    const std::string table = ResultsTable(TwoClients());
    EXPECT_NE(table.find("nickname"), std::string::npos);
    // Cut at the line's end so that "win" and the dash for no elimination must stand in Alba's own
    // row; the rest of the table could otherwise supply them. A table without her name makes
    // substr throw, which also fails the test.
    const auto albaLine = table.substr(table.find("Alba"), table.find('\n', table.find("Alba")) - table.find("Alba"));
    EXPECT_NE(albaLine.find("win"), std::string::npos);
    EXPECT_NE(albaLine.find(" -"), std::string::npos);
    // Runs to the end of the table, with no cut, since Bruno is the last client in the record.
    const auto brunoLine = table.substr(table.find("Bruno"));
    EXPECT_NE(brunoLine.find("loss"), std::string::npos);
    EXPECT_NE(brunoLine.find("at 40.5 s: moved while the doll watched"), std::string::npos);
}

}  // namespace
