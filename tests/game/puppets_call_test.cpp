/*
 * Checks how the remaining play time selects a speed step, and how that step sets the call's
 * length and pitch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/puppets/judge_state.h"

using namespace Kavo::Game;

namespace {

TEST(PuppetsCallTest, TheCallSpeedsUpAsThePlayTimeRunsDown) {
    struct Case {
        int remaining;
        int step;
        float length, pitch;
    };
    // Rows sit on both sides of the step limits, such as 81 and 80. Each step takes 0.288 off the
    // length, and the pitch is 3.6 divided by it: step 2 gives 3.024 and 1.190.
    const std::vector<Case> cases = {
        {111, 0, 3.6f, 1.0f},     {110, 1, 3.312f, 1.087f}, {101, 1, 3.312f, 1.087f}, {100, 2, 3.024f, 1.190f},
        {90, 2, 3.024f, 1.190f},  {81, 2, 3.024f, 1.190f},  {80, 3, 2.736f, 1.316f},  {61, 3, 2.736f, 1.316f},
        {60, 4, 2.448f, 1.471f},  {41, 4, 2.448f, 1.471f},  {40, 5, 2.16f, 1.667f},   {1, 5, 2.16f, 1.667f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        ASSERT_EQ(ShoutSpeedStep(c.remaining), c.step);
        EXPECT_NEAR(ShoutLength(c.step), c.length, 1e-4f);
        EXPECT_NEAR(ShoutPitch(c.step), c.pitch, 1e-3f);
        // The call, recorded at the base length, fills the phase exactly.
        EXPECT_NEAR(3.6f / ShoutPitch(c.step), ShoutLength(c.step), 1e-4f);
    }
}

// Step 0 is the slowest call, so -1 is needed to say there is none.
TEST(PuppetsCallTest, NoCallWithoutPlayTime) {
    EXPECT_EQ(ShoutSpeedStep(0), -1);
    EXPECT_EQ(ShoutSpeedStep(-5), -1);
}

}  // namespace
