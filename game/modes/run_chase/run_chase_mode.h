// The network logic of the mode of bombs passed from player to player: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class RunChaseMode : public RoundNetworkMode<GameMode::RunChase> {};

}  // namespace Kavo::Game
