/*
 * Works out how a round is sized from its player count, which battery to light next, and which
 * actors still hold a charge. The counts and the battery pick keep no state, so their results rest
 * on the arguments and the random source alone. The ledger is a plain list in which an actor
 * stands at most once, and its changes go through the same lookup or an erase that tolerates
 * absent actors.
 */
#include "game/modes/lightning_bolt/lightning_rules.h"

#include <algorithm>

namespace Kavo::Game {

// Integer division rounds down, so 6 to 11 players leave one survivor, 12 to 17 leave two, and 18
// or more leave three. The separate case for five or fewer keeps the division from giving zero.
int SurvivorCount(int players) { return players <= 5 ? 1 : std::min(3, players / 6); }

// Multiplying before dividing keeps the half: 9 players give 27 / 2 = 13 attempts. Up to 8 players
// the floor of 12 decides.
int EntryLightingAttempts(int players) { return std::max(12, players * 3 / 2); }

int RefillLightingAttempts(int players) { return std::max(4, players); }

int PickBatteryToLight(const std::vector<bool>& occupied, vorrel::Random& random) {
    const int count = static_cast<int>(occupied.size());
    if (count < 2) return -1;
    // A true entry is a battery that is still unlit, so the false entries are counted as lit, the
    // first battery included.
    const int lit = static_cast<int>(std::count(occupied.begin(), occupied.end(), false));
    if (lit > MaxLitBatteries) return -1;
    for (int pick = 0; pick < PicksPerAttempt; ++pick) {
        // The upper bound is exclusive, so the pick stays inside the list, and starting at 1
        // leaves the first battery out.
        const int index = random.Range(1, count);
        if (occupied[static_cast<size_t>(index)]) return index;
    }
    // The picks are random and may repeat, so this can be reached even though an unlit battery
    // remains.
    return -1;
}

void ChargeLedger::Give(int actor) {
    if (!Holds(actor)) holders.push_back(actor);
}

// Checking and removing happen in one call, so a second Spend for the same actor fails until Give
// is called again.
bool ChargeLedger::Spend(int actor) {
    if (!Holds(actor)) return false;
    Drop(actor);
    return true;
}

void ChargeLedger::Drop(int actor) { std::erase(holders, actor); }

bool ChargeLedger::Holds(int actor) const { return std::find(holders.begin(), holders.end(), actor) != holders.end(); }

}  // namespace Kavo::Game
