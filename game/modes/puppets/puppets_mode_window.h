// The heads-up window of Puppets: the family's window (game/ui/hud/mode_window.h) with its
// catch button.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class PuppetsModeWindow final : public ModeWindowOf<PuppetsModeWindow> {
public:
    PuppetsModeWindow() : ModeWindowOf({GameMode::Puppets}) {}
    /// Laid out with the window; nothing switches it.
    vorrel::Weak<vorrel::GameObject> CatchBtn;
};

}  // namespace Kavo::Game
