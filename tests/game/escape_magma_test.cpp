#include <gtest/gtest.h>

#include "game/modes/escape/magma_rise.h"

namespace Kavo::Game {
namespace {

TEST(EscapeMagma, TheMagmaStandsWhereThePlayTimeAndTheSecondUnderWayPutIt) {
    struct Case {
        int timeLeft;
        float sinceTick;
        float height;
    };
    const Case cases[] = {
        {120, 0, -1},           // the round has just begun
        {116, 0.5f, 0.125f},    // four and a half seconds in: 1.125 m up
        {0, 0, 29},             // the whole round
        {120, 3, -0.75f},       // a tick overdue counts as one second at most
        {120, -2, -1},          // and a clock that ran back as none
        {500, 0, -1},           // play time from the room beyond the round's counts as its ends
        {-40, 0.5f, 29.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timeLeft << " left, " << c.sinceTick << " s since the tick");
        EXPECT_NEAR(MagmaHeight(-1, 120, c.timeLeft, c.sinceTick), c.height, 1e-4f);
    }
}

}  // namespace
}  // namespace Kavo::Game
