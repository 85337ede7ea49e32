// The heads-up window of the mode of a field of vanishing terrain under a rotating knife: the family's window
// (game/ui/hud/mode_window.h), with nothing of its own yet.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class VorrelModeWindow final : public ModeWindowOf<VorrelModeWindow> {
public:
    VorrelModeWindow() : ModeWindowOf({GameMode::Vorrel}) {}
};

}  // namespace Kavo::Game
