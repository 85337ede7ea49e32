// The network logic of the mode of an obstacle race to the finish: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class ParkourMode : public RoundNetworkMode<GameMode::Parkour> {};

}  // namespace Kavo::Game
