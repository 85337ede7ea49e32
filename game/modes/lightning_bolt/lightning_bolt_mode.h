// The network logic of the mode of a lightning shoot-out: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class LightningBoltMode : public RoundNetworkMode<GameMode::LightningBolt> {};

}  // namespace Kavo::Game
