// The heads-up window of the mode of bets on where the pinball lands: the family's window
// (game/ui/hud/mode_window.h), with nothing of its own yet.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class PinballModeWindow final : public ModeWindowOf<PinballModeWindow> {
public:
    PinballModeWindow() : ModeWindowOf({GameMode::Pinball}) {}
};

}  // namespace Kavo::Game
