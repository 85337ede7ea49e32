// The heads-up window of the mode of a colour grid whose other colours drop away: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class MoveGridModeWindow final : public ModeWindowOf<MoveGridModeWindow> {
public:
    MoveGridModeWindow() : ModeWindowOf({GameMode::MoveGrid}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

}  // namespace Kavo::Game
