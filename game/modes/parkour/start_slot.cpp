#include "game/modes/parkour/start_slot.h"

#include <cstdint>

namespace Kavo::Game {

namespace {
/// `value` modulo `count`, never negative; the sum is taken wide, as "w" and the index come from
/// the room and the scene and may be anything.
int Wrap(int64_t value, int count) {
    if (count <= 0) return 0;
    const int64_t rest = value % count;
    return static_cast<int>(rest < 0 ? rest + count : rest);
}
}  // namespace

int NextEntryIndex(int index, int roomNumber, int startCount) {
    return Wrap(static_cast<int64_t>(index) + roomNumber, startCount);
}

int StartSlot(int index, int actor, int startCount) { return Wrap(static_cast<int64_t>(index) + actor, startCount); }

}  // namespace Kavo::Game
