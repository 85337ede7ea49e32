// The network logic of the mode of two teams pulling a rope over a pit: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class TugofWarMode : public RoundNetworkMode<GameMode::TugofWar> {};

}  // namespace Kavo::Game
