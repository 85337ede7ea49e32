// The rules of change body apart from any scene: how the master splits the room into changers
// and finders, and which side a round's end leaves as the winner.
#pragma once

#include <vector>

#include "engine/core/random.h"

namespace Kavo::Game {

/// The character's team numbers of the mode.
constexpr int kChangerTeam = 1;
constexpr int kFinderTeam = 2;
/// No side won (nobody is left standing).
constexpr int kNoWinner = 0;

/// How far a finder's strike reaches in front of it.
constexpr float kAttackReach = 2;
/// How far apart a finder and its victim may stand, as the victim's client sees them, for the
/// strike to count: the reach, the bodies' size, and the way a copy trails its owner.
constexpr float kStrikeDistance = kAttackReach + 2.5f;

struct ChangeBodyTeams {
    std::vector<int> changers;
    std::vector<int> finders;
};

/// Draws the players one by one in a random order: each goes to the finders while the changers
/// are more than three times as many, otherwise to the changers (so 2 players make one of each,
/// 4 make 3 and 1, 10 make 7 and 3).
ChangeBodyTeams GroupChangersAndFinders(std::vector<int> actors, vorrel::Random& random);

/// The side that wins with this many of each still standing: the changers while any is left
/// (they outlast the time or the finders), the finders when they found every changer.
int WinningTeam(int livingChangers, int livingFinders);

}  // namespace Kavo::Game
