// The heads-up window of the mode of a hunt for players disguised as props: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class ChangeBodyManage;

class ChangeBodyModeWindow final : public ModeWindowOf<ChangeBodyModeWindow> {
public:
    ChangeBodyModeWindow() : ModeWindowOf({GameMode::ChangeBody}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
    /// The attack button.
    template <class Manager = ChangeBodyManage>
    void OnAttackPressed() {
        if (Manager::mInstance) Manager::mInstance->TryAttack();
    }
};

}  // namespace Kavo::Game
