// The heads-up window of the mode of an obstacle race to the finish: the family's window
// (game/ui/hud/mode_window.h), with nothing of its own yet.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class ParkourModeWindow final : public ModeWindowOf<ParkourModeWindow> {
public:
    ParkourModeWindow() : ModeWindowOf({GameMode::Parkour}) {}
};

}  // namespace Kavo::Game
