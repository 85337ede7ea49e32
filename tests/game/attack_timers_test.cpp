/*
 * Takes one AttackTimers through attacks, locks and ticks, and checks that it is ready only when
 * both the cooldown and the lock have run out.
 */
#include <gtest/gtest.h>

#include "game/modes/shared/attack_timers.h"

namespace Kavo::Game {
namespace {

TEST(AttackTimersTest, AnAttackWaitsForTheCooldownAndTheLongestLock) {
    struct Step {
        const char* what;
        float cooldown, lock, tick;
        bool ready;
    };
    // Steps build on the time left by earlier ones: a lock of 1 less 0.75 leaves 0.25, a new lock
    // of 0.125 does not shorten it, and a tick of 0.25 ends it. These fractions are exact in
    // binary, so timers reach zero without rounding.
    const Step steps[] = {
        {"fresh", 0, 0, 0, true},
        {"attacked", 1, 0, 0.5f, false},
        {"cooldown over", 0, 0, 0.5f, true},
        {"locked after receiving", 0, 1, 0.75f, false},
        {"a shorter lock does not cut the longer one", 0, 0.125f, 0, false},
        {"lock over", 0, 0, 0.25f, true},
        {"attacked while locked", 1, 0.5f, 0.5f, false},
        {"both over", 0, 0, 0.5f, true},
    };
    AttackTimers timers;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.cooldown > 0) timers.Attacked(step.cooldown);
        if (step.lock > 0) timers.Lock(step.lock);
        timers.Tick(step.tick);
        EXPECT_EQ(timers.Ready(), step.ready);
    }
    timers.Attacked(3);
    timers.Reset();
    EXPECT_TRUE(timers.Ready());
}

}  // namespace
}  // namespace Kavo::Game
