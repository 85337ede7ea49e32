// The network logic of the mode of a field of vanishing terrain under a rotating knife: its round's room properties.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class VorrelMode : public RoundNetworkMode<GameMode::Vorrel> {};

}  // namespace Kavo::Game
