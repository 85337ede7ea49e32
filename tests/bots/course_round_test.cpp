// Whole rounds of the races over a course, eight bots each, from the home screen and back, on the
// in-process relay: the glass bridge, parkour and escape.
#include <gtest/gtest.h>

#include <string>

#include "bots/match.h"
#include "game/core/property_keys.h"
#include "net/client/net_client.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

constexpr int kRoundOver = 5;

struct Course {
    const char* mode;
    const char* scene;
};

class CourseRoundTest : public ::testing::TestWithParam<Course> {};

TEST_P(CourseRoundTest, EightBotsRunItSomeWinSomeLoseAndTheRoundEndsOnceNobodyIsStillRacing) {
    rounds::Tally tally;
    for (uint64_t seed : {1, 2, 3}) {
        const MatchSettings settings = rounds::WholeRoundSettings(GetParam().mode, seed);
        ASSERT_NE(settings.mode, nullptr);
        Match match(settings);
        // The play time left on client 0 when it first sees the round over.
        int timeLeftAtEnd = -1;
        const std::string stateKey = settings.mode->stateKey;
        const MatchRecord record = match.Run([&](Match& m) {
            const net::Room* room = m.Sim().Net(0).CurrentRoom();
            const net::PropertyValue* state = room ? room->Property(stateKey) : nullptr;
            const net::PropertyValue* left = room ? room->Property(Client::Net::Extension::RoomPropertyType::GameRunningTime) : nullptr;
            if (timeLeftAtEnd < 0 && state && left && state->As<int>() == kRoundOver) timeLeftAtEnd = left->As<int>();
        });
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), 8u);
        rounds::ExpectWholeRound(record, GetParam().scene, [](const ClientRecord& client) {
            // The result each client showed is its own character's: through the finish is a win.
            EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
            EXPECT_NE(client.passed, client.dead);
        }, tally);
        EXPECT_GT(timeLeftAtEnd, 0) << "seed " << seed;
    }
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Courses, CourseRoundTest,
                         ::testing::Values(Course{"glassbridge", "GlassBridgeScene"}, Course{"parkour", "ParkourScene"},
                                           Course{"escape", "EscapeScene"}),
                         [](const ::testing::TestParamInfo<Course>& info) { return std::string(info.param.mode); });

}  // namespace
