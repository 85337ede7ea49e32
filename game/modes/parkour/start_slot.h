// Which start position a player who walks into an entry zone of the parkour waiting room lands
// at. A zone's index steps by the room's number "w" at every use, and the player's actor number
// is added in: every client moves only its own player, so without the actor number all of them
// would take the same first step of the same zone and stack on one spot, and in a room without
// "w" the index would never move at all.
#pragma once

namespace Kavo::Game {

/// The zone's index after one more use, in [0, startCount).
int NextEntryIndex(int index, int roomNumber, int startCount);
/// The start position, in [0, startCount), of the player `actor` entering a zone whose index
/// has just become `index`: players of successive actor numbers land at successive positions.
int StartSlot(int index, int actor, int startCount);

}  // namespace Kavo::Game
