// Whole catch hat rounds of bots, from the home screen and back, on the in-process relay.
#include "arena_rounds.h"

namespace {

TEST(CatchHatRoundTest, BotsPlayWholeRoundsWhereTheWearersAtTheEndWinAndTheOthersLose) {
    vorrel::bots::testing::PlayArenaRounds({"catchhat", "CatchHatScene", 8, {1, 2}});
}

}  // namespace
