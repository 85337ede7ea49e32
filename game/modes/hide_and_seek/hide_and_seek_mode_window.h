// The heads-up window of the mode of hide and seek in the dark against killers: the family's window
// (game/ui/hud/mode_window.h) with what this mode adds. An action calls the mode's scene manager through its static
// instance; it is a template on the manager so that this header needs none of the manager's.
#pragma once

#include "engine/ui/image.h"
#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class HideAndSeekModeManager;

/// Name of the head light's button.
constexpr const char* kFlashButtonName = "FlashBtn";

class HideAndSeekModeWindow final : public ModeWindowOf<HideAndSeekModeWindow> {
public:
    HideAndSeekModeWindow() : ModeWindowOf({GameMode::HideAndSeek}) {}
    /// The red mask that flashes when the local player dies.
    vorrel::Weak<vorrel::Image> RedMask;
    /// The flash button: switches the head light over.
    template <class Manager = HideAndSeekModeManager>
    void OnFlashButtonDown() {
        if (Manager::Instance) Manager::Instance->SwitchFlashLight(!Manager::Instance->FlashLightOn);
    }
};

}  // namespace Kavo::Game
