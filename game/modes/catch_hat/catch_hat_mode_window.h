// The heads-up window of the mode of keep-away with hats: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class CatchHatModeManager;

class CatchHatModeWindow final : public ModeWindowOf<CatchHatModeWindow> {
public:
    CatchHatModeWindow() : ModeWindowOf({GameMode::CatchHat}) {}
    /// The steal button.
    template <class Manager = CatchHatModeManager>
    void OnAttackPressed() {
        if (Manager::Instance) Manager::Instance->TryAttack();
    }
};

}  // namespace Kavo::Game
