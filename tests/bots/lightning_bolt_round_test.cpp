// Whole lightning shoot-out rounds of bots, from the home screen and back, on the in-process relay.
#include "arena_rounds.h"

namespace {

TEST(LightningBoltRoundTest, BotsPlayWholeRoundsWhereTheLastStandingWinAndTheStruckDownLose) {
    vorrel::bots::testing::PlayArenaRounds({"lightning", "LightningBoltScene", 6, {1, 2, 3}});
}

}  // namespace
