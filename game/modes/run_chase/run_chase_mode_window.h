// The heads-up window of the mode of bombs passed from player to player: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class RunChaseModeManager;

/// Shows no time while the round runs.
class RunChaseModeWindow final : public ModeWindowOf<RunChaseModeWindow> {
public:
    RunChaseModeWindow() : ModeWindowOf({GameMode::RunChase, RunningTimeView::Nothing}) {}
    /// The attack button.
    template <class Manager = RunChaseModeManager>
    void OnAttackPressed() {
        if (Manager::Instance) Manager::Instance->TryAttack();
    }
};

}  // namespace Kavo::Game
