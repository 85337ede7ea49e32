#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/modes/parkour/start_slot.h"

namespace Kavo::Game {
namespace {

TEST(ParkourStartSlot, TheZoneStepsByTheRoomsNumberWhateverTheRoomHolds) {
    struct Case {
        int index, roomNumber, count, next;
    };
    const Case cases[] = {
        {0, 7, 5, 2},  {2, 7, 5, 4},       {4, 7, 5, 1},        // the cycle a room of "w" 7 walks round
        {3, 0, 6, 3},                                            // no "w": the zone stays put
        {1, -8, 6, 5}, {INT_MAX, INT_MAX, 6, 2}, {5, 999, 0, 0}, // strange values from the room stay in range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " + " << c.roomNumber << " mod " << c.count);
        EXPECT_EQ(NextEntryIndex(c.index, c.roomNumber, c.count), c.next);
    }
}

TEST(ParkourStartSlot, PlayersOfSuccessiveActorNumbersThroughOneZoneTakeDifferentPositions) {
    for (int index : {0, 3}) {
        std::set<int> taken;
        for (int actor = 1; actor <= 6; ++actor) taken.insert(StartSlot(index, actor, 6));
        EXPECT_EQ(taken.size(), 6u);
    }
}

}  // namespace
}  // namespace Kavo::Game
