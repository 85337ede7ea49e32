// A match plays the same on any number of threads: the clients' frames run side by side, and
// what they send is passed on in client order.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_rounds.h"

using namespace vorrel::bots;

namespace {

MatchRecord PlayOn(MatchSettings settings, int threads) {
    settings.threads = threads;
    Match match(settings);
    EXPECT_EQ(match.Sim().Threads(), threads);
    return match.Run();
}

void ExpectTheSameOnOneAndFourThreads(const MatchSettings& settings) {
    const MatchRecord alone = PlayOn(settings, 1);
    const MatchRecord together = PlayOn(settings, 4);
    ASSERT_TRUE(alone.completed) << alone.failure;
    EXPECT_TRUE(alone.SameRunAs(together));
    ASSERT_EQ(alone.clients.size(), together.clients.size());
    for (size_t i = 0; i < alone.clients.size(); ++i) EXPECT_EQ(alone.clients[i], together.clients[i]) << "client " << i;
}

TEST(ThreadsTest, AWholeRoundIsTheSameOnOneThreadAndOnFour) {
    ExpectTheSameOnOneAndFourThreads(rounds::WholeRoundSettings("puppets", 3));
}

TEST(ThreadsTest, ATournamentIsTheSameOnOneThreadAndOnFour) {
    ExpectTheSameOnOneAndFourThreads(rounds::TournamentSettings("1_1_1", 2, 20, 400));
}

}  // namespace
