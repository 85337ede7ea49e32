// The heads-up window of the mode of a bridge of panes, half of which break: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class GlassBridgeModeWindow final : public ModeWindowOf<GlassBridgeModeWindow> {
public:
    GlassBridgeModeWindow() : ModeWindowOf({GameMode::GlassBridge}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

}  // namespace Kavo::Game
