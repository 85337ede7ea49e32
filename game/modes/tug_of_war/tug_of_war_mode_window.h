// The heads-up window of the mode of two teams pulling a rope over a pit: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

/// Shows the time panel while the round runs but never writes the time, nor the player count.
class TugofWarModeWindow final : public ModeWindowOf<TugofWarModeWindow> {
public:
    TugofWarModeWindow() : ModeWindowOf({GameMode::TugofWar, RunningTimeView::PanelOnly, false}) {}
    // Hidden by the tug-of-war manager when the players enter the arena.
    vorrel::Weak<vorrel::GameObject> touchPad;
    vorrel::Weak<vorrel::GameObject> jumpBtn;
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

}  // namespace Kavo::Game
