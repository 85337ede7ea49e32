// The network logic of the mode of bets on where the pinball lands: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class PinballMode : public RoundNetworkMode<GameMode::Pinball> {};

}  // namespace Kavo::Game
