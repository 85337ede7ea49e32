// The network logic of the mode of a bridge of panes, half of which break: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class GlassBridgeMode : public RoundNetworkMode<GameMode::GlassBridge> {};

}  // namespace Kavo::Game
