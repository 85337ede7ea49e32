// The network logic of the mode of an obstacle race to the finish: its round's room properties,
// with the room's number "w" that spreads the players over the start positions.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class ParkourMode : public RoundNetworkMode<GameMode::Parkour> {
public:
    /// "w": drawn from 1 to 999 when the room was made; 0 in a room that has none (a tournament's).
    static int RandomNum() { return CurrentRoomProperty<int>::Get(Keys::RandomNum); }
};

}  // namespace Kavo::Game
