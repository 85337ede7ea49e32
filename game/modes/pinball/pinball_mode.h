// The network logic of the mode of bets on where the pinball lands: its round's room properties
// and the master's draws ("a41").
#pragma once

#include <string>

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class PinballMode : public RoundNetworkMode<GameMode::Pinball> {
public:
    /// The last draw's record (game/modes/pinball/pinball_rules.h); empty before the first.
    static std::string PinballResult() { return CurrentRoomProperty<std::string>::Get(Keys::PinballResult); }
    static void SetPinballResult(const std::string& value) { CurrentRoomProperty<std::string>::Set(Keys::PinballResult, value); }
};

}  // namespace Kavo::Game
