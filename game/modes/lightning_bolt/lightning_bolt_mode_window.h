// The heads-up window of the mode of a lightning shoot-out: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class LightningBoltModeManager;

/// Shows no time while the round runs.
class LightningBoltModeWindow final : public ModeWindowOf<LightningBoltModeWindow> {
public:
    LightningBoltModeWindow() : ModeWindowOf({GameMode::LightningBolt, RunningTimeView::Nothing}) {}
    /// The on-screen shoot button; the manager shows and hides it.
    vorrel::Weak<vorrel::GameObject> ShootButton;
    /// The shoot button.
    template <class Manager = LightningBoltModeManager>
    void OnAttackPressed() {
        if (Manager::Instance) Manager::Instance->TryAttack();
    }
};

}  // namespace Kavo::Game
