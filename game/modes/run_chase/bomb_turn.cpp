/*
 * Holds the rules of the bomb turns as functions without state: the order and length of the
 * phases, and the survivor arithmetic. BombTargetsFor fixes the minimum and the step once from the
 * player count, NextSurvivorTarget lowers the target with them, and BombsToHandOut turns that
 * target into a number of bombs.
 */
#include "game/modes/run_chase/bomb_turn.h"

#include <algorithm>

#include "game/core/game_util.h"

namespace Kavo::Game {

std::string_view BomberStateName(BomberState state) {
    switch (state) {
        case BomberState::None: return "None";
        case BomberState::NewTurn: return "NewTurn";
        case BomberState::CountDown: return "CountDown";
        case BomberState::Warning: return "Warning";
        case BomberState::Bomb: return "Bomb";
    }
    return "Unknown";
}

bool IsBomberState(int value) {
    // Relies on the enumerators running from None to Bomb without a gap.
    return value >= static_cast<int>(BomberState::None) && value <= static_cast<int>(BomberState::Bomb);
}

BomberState NextBomberState(BomberState state) {
    switch (state) {
        case BomberState::NewTurn: return BomberState::CountDown;
        case BomberState::CountDown: return BomberState::Warning;
        case BomberState::Warning: return BomberState::Bomb;
        case BomberState::None:
        case BomberState::Bomb: return BomberState::NewTurn;
    }
    return BomberState::NewTurn;
}

float BomberStateLength(BomberState state) {
    switch (state) {
        case BomberState::NewTurn: return GameUtil::BombReadyTime;
        case BomberState::CountDown: return GameUtil::BombBurnTime;
        case BomberState::Warning: return GameUtil::BombWarningTime;
        case BomberState::Bomb: return GameUtil::BombTime;
        case BomberState::None: return 0;
    }
    return 0;
}

bool BombsBurn(BomberState state) { return state == BomberState::CountDown || state == BomberState::Warning; }

BombTargets BombTargetsFor(int players) {
    BombTargets targets;
    // With 12 players the minimum is 4 and the step 2; with 7 they are 3 and 1.
    targets.minPlayer = players <= 4 ? 1 : std::min(4, players / 2);
    targets.deathPerRound = std::max(1, players / 6);
    return targets;
}

int NextSurvivorTarget(int aim, int deathPerRound, int alive, int minPlayer) {
    // From 12 with a step of 2 the target becomes 10; if only 7 are alive, it becomes 6, which
    // means one bomb.
    aim -= deathPerRound;
    // Deaths by falling put the field below the target already: one more goes this turn.
    if (alive < aim) aim = alive - 1;
    return std::max(aim, minPlayer);
}

int BombsToHandOut(int alive, int aim) { return std::max(0, alive - aim); }

}  // namespace Kavo::Game
