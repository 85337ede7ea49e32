// The network logic of the mode of keep-away with hats: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class CatchHatMode : public RoundNetworkMode<GameMode::CatchHat> {};

}  // namespace Kavo::Game
