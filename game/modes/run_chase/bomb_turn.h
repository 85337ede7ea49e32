// The turns of run chase: a pause, the bombs burning, a warning, the explosion. And how many
// bombs each turn brings: enough to take the field down to the turn's survivor target, which
// drops each turn until the round's last few players are left.
#pragma once

#include <cstdint>
#include <string_view>

namespace Kavo::Game {

enum class BomberState : int32_t {
    /// Before the round runs.
    None = 0,
    /// The pause between turns; no bombs are out.
    NewTurn = 1,
    /// The bombs burn.
    CountDown = 2,
    /// The last seconds before the explosion.
    Warning = 3,
    /// The explosion: whoever carries a bomb dies.
    Bomb = 4,
};

std::string_view BomberStateName(BomberState state);
/// Whether an int from the wire names a phase.
bool IsBomberState(int value);
/// The phase that follows `state` in a turn (the first turn starts with NewTurn).
BomberState NextBomberState(BomberState state);
/// Seconds `state` lasts.
float BomberStateLength(BomberState state);
/// Whether a carrier may still pass its bomb on.
bool BombsBurn(BomberState state);

/// What a round of `players` starts with: the survivors it plays down to and how much the
/// survivor target drops each turn.
struct BombTargets {
    int minPlayer = 1;
    int deathPerRound = 1;
};
BombTargets BombTargetsFor(int players);

/// The survivor target of a turn that begins with `alive` living players, after the last turn's
/// `aim`: one step lower, at most one below the living, never below the round's minimum.
int NextSurvivorTarget(int aim, int deathPerRound, int alive, int minPlayer);
/// Bombs a turn hands out to bring `alive` living players down to `aim`.
int BombsToHandOut(int alive, int aim);

}  // namespace Kavo::Game
