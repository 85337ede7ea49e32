// The numbers of the lightning shoot-out: the survivors a round plays down to, how many
// batteries the master tries to light and which, and the charges the master has handed out.
#pragma once

#include <vector>

#include "engine/core/random.h"

namespace Kavo::Game {

/// Survivors a round of `players` ends with: one for up to five players, a sixth of them above
/// that, at most three.
int SurvivorCount(int players);
/// Lighting attempts as players enter the arena, and at each refill.
int EntryLightingAttempts(int players);
int RefillLightingAttempts(int players);
/// Most batteries lit at once; a refill over this lights nothing.
constexpr int MaxLitBatteries = 21;
/// Picks one lighting attempt makes among unlit batteries.
constexpr int PicksPerAttempt = 100;

/// The battery one lighting attempt lights: a random unlit one other than the first, found
/// within PicksPerAttempt picks; -1 when it finds none, when more than MaxLitBatteries are lit,
/// or when there are fewer than two batteries (the first is never lit).
int PickBatteryToLight(const std::vector<bool>& occupied, vorrel::Random& random);

/// The charges the master has delivered and not yet seen spent, by the actor number of their
/// holder. Every client keeps the same record from the same calls, so a shot counts only from a
/// player who holds a charge, and a client that becomes master knows who does.
class ChargeLedger {
public:
    /// A charge was delivered to `actor`; a player holds one at most.
    void Give(int actor);
    /// `actor` fires its charge: false when it holds none.
    bool Spend(int actor);
    /// `actor` loses its charge, if it holds one (it was hit).
    void Drop(int actor);
    bool Holds(int actor) const;

private:
    std::vector<int> holders;
};

}  // namespace Kavo::Game
