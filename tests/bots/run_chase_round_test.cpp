// Whole run chase rounds of bots, from the home screen and back, on the in-process relay.
#include "arena_rounds.h"

namespace {

TEST(RunChaseRoundTest, BotsPlayWholeRoundsWhereTheSurvivorsWinAndTheBlownUpAndFallenLose) {
    vorrel::bots::testing::PlayArenaRounds({"runchase", "RunChaseScene", 6, {1, 2, 3}});
}

}  // namespace
