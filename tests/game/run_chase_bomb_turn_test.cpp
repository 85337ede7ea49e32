/*
 * Checks the rules of a bomb turn as plain functions, without scene or network. The state
 * functions give the order and length of a turn's phases. BombTargetsFor turns the number of
 * players into a minimum and a number of deaths per turn; NextSurvivorTarget and BombsToHandOut
 * then derive each turn's bombs from these and from who is still alive. The last test covers the
 * time lock after a hand-over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/modes/run_chase/bomb_turn.h"
#include "game/modes/shared/attack_timers.h"

namespace Kavo::Game {
namespace {

TEST(RunChaseBombTurnTest, ATurnPausesBurnsWarnsAndExplodesInTwentyFiveSeconds) {
    BomberState state = BomberState::None;
    std::vector<BomberState> seen;
    float length = 0;
    for (int i = 0; i < 4; ++i) {
        state = NextBomberState(state);
        seen.push_back(state);
        length += BomberStateLength(state);
    }
    EXPECT_EQ(seen, (std::vector{BomberState::NewTurn, BomberState::CountDown, BomberState::Warning, BomberState::Bomb}));
    // The pause takes 2 s and the two burning phases 22 s together, which leaves 1 s for the
    // explosion.
    EXPECT_FLOAT_EQ(length, 25);
    EXPECT_EQ(NextBomberState(BomberState::Bomb), BomberState::NewTurn);
    EXPECT_FLOAT_EQ(BomberStateLength(BomberState::NewTurn), 2);
    EXPECT_FLOAT_EQ(BomberStateLength(BomberState::CountDown) + BomberStateLength(BomberState::Warning), 22);
    EXPECT_TRUE(BombsBurn(BomberState::CountDown) && BombsBurn(BomberState::Warning));
    EXPECT_FALSE(BombsBurn(BomberState::NewTurn) || BombsBurn(BomberState::Bomb) || BombsBurn(BomberState::None));
    EXPECT_FALSE(IsBomberState(-1) || IsBomberState(5));
}

TEST(RunChaseBombTurnTest, TheFieldIsSizedForItsMinimumAndItsDeathsPerTurn) {
    struct Row {
        int players, minPlayer, deathPerRound;
    };
    const Row rows[] = {{2, 1, 1}, {4, 1, 1}, {5, 2, 1}, {6, 3, 1}, {10, 4, 1}, {12, 4, 2}, {24, 4, 4}, {32, 4, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.players);
        const BombTargets targets = BombTargetsFor(row.players);
        EXPECT_EQ(targets.minPlayer, row.minPlayer);
        EXPECT_EQ(targets.deathPerRound, row.deathPerRound);
    }
}

/// The bombs of each turn of a round where every bomb kills and nobody falls, until the round ends.
std::vector<int> BombsPerTurn(int players) {
    const BombTargets targets = BombTargetsFor(players);
    std::vector<int> bombs;
    int aim = players, alive = players;
    // Ends only because each turn hands out at least one bomb while more than the minimum are
    // alive.
    while (alive > targets.minPlayer) {
        aim = NextSurvivorTarget(aim, targets.deathPerRound, alive, targets.minPlayer);
        bombs.push_back(BombsToHandOut(alive, aim));
        alive -= bombs.back();
    }
    return bombs;
}

TEST(RunChaseBombTurnTest, EachTurnBringsTheBombsThatTakeTheFieldToItsTarget) {
    EXPECT_EQ(BombsPerTurn(4), (std::vector{1, 1, 1}));
    EXPECT_EQ(BombsPerTurn(10), (std::vector{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(BombsPerTurn(24), (std::vector{4, 4, 4, 4, 4}));
    // The field goes 13, 11, 9, 7, 5 and then 4: the last turn gives one bomb instead of two,
    // since the minimum is 4.
    EXPECT_EQ(BombsPerTurn(13), (std::vector{2, 2, 2, 2, 1}));
}

TEST(RunChaseBombTurnTest, DeathsBetweenTurnsChangeTheNextTurnsBombs) {
    struct Row {
        const char* what;
        int aim, deathPerRound, alive, minPlayer, target, bombs;
    };
    // In the second row the plan was 8 - 1 = 7, but only 5 are alive, so the target drops to 4. In
    // the last row the plan of 6 - 1 = 5 stands, and 9 alive means 4 bombs at once.
    const Row rows[] = {
        {"as planned", 8, 1, 8, 4, 7, 1},
        {"falls took the field below the target: one more goes", 8, 1, 5, 4, 4, 1},
        {"never below the minimum", 5, 2, 5, 4, 4, 1},
        {"falls took the field to the target already: no bomb", 9, 1, 4, 4, 4, 0},
        {"more alive than expected", 6, 1, 9, 2, 5, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int target = NextSurvivorTarget(row.aim, row.deathPerRound, row.alive, row.minPlayer);
        EXPECT_EQ(target, row.target);
        EXPECT_EQ(BombsToHandOut(row.alive, target), row.bombs);
    }
}

TEST(RunChaseBombTurnTest, TheMastersLockRunsFromTheLastHandOverOfEachPlayer) {
    AttackLocks locks;
    EXPECT_FALSE(locks.Locked(3, 10, 1));
    locks.Changed(3, 10);
    locks.Changed(4, 10.5);
    EXPECT_TRUE(locks.Locked(3, 10.9, 1));
    // The lock's end is exclusive: changed at 10 with a length of 1, player 3 is free at exactly
    // 11. Player 4, changed at 10.5, is still locked then.
    EXPECT_FALSE(locks.Locked(3, 11, 1));
    EXPECT_TRUE(locks.Locked(4, 11, 1));
    locks.Changed(3, 12);
    EXPECT_TRUE(locks.Locked(3, 12.5, 1));
    // A player without any recorded change is never locked.
    EXPECT_FALSE(locks.Locked(5, 12.5, 1));
}

}  // namespace
}  // namespace Kavo::Game
