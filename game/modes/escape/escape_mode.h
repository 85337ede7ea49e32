// The network logic of the mode of a climb away from rising magma: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class EscapeMode : public RoundNetworkMode<GameMode::Escape> {};

}  // namespace Kavo::Game
