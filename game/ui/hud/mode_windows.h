// The twelve members of the mode window family (mode_window.h), each with its mode, its own
// fields and its action. An action calls the mode's scene manager through its static instance;
// it is a template on the manager so that this header needs none of the managers' headers: the
// code that calls an action (a button binding in the mode's scene, a bot) includes the manager.
#pragma once

#include "engine/ui/image.h"
#include "game/character/mode_links.h"
#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class ChangeBodyManage;
class CatchHatModeManager;
class HideAndSeekModeManager;
class LightningBoltModeManager;
class RunChaseModeManager;

class PuppetsModeWindow final : public ModeWindowOf<PuppetsModeWindow> {
public:
    PuppetsModeWindow() : ModeWindowOf({GameMode::Puppets}) {}
    /// Laid out with the window; nothing switches it.
    vorrel::Weak<vorrel::GameObject> CatchBtn;
};

class ParkourModeWindow final : public ModeWindowOf<ParkourModeWindow> {
public:
    ParkourModeWindow() : ModeWindowOf({GameMode::Parkour}) {}
};

/// Shows the time panel while the round runs but never writes the time, nor the player count.
class TugofWarModeWindow final : public ModeWindowOf<TugofWarModeWindow> {
public:
    TugofWarModeWindow() : ModeWindowOf({GameMode::TugofWar, RunningTimeView::PanelOnly, false}) {}
    // Hidden by the tug-of-war manager when the players enter the arena.
    vorrel::Weak<vorrel::GameObject> touchPad;
    vorrel::Weak<vorrel::GameObject> jumpBtn;
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

class GlassBridgeModeWindow final : public ModeWindowOf<GlassBridgeModeWindow> {
public:
    GlassBridgeModeWindow() : ModeWindowOf({GameMode::GlassBridge}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

class VorrelModeWindow final : public ModeWindowOf<VorrelModeWindow> {
public:
    VorrelModeWindow() : ModeWindowOf({GameMode::Vorrel}) {}
};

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

class MoveGridModeWindow final : public ModeWindowOf<MoveGridModeWindow> {
public:
    MoveGridModeWindow() : ModeWindowOf({GameMode::MoveGrid}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

class EscapeModeWindow final : public ModeWindowOf<EscapeModeWindow> {
public:
    EscapeModeWindow() : ModeWindowOf({GameMode::Escape}) {}
    /// Hidden by the manager at game over.
    vorrel::Weak<vorrel::GameObject> moveBtn;
};

class CatchHatModeWindow final : public ModeWindowOf<CatchHatModeWindow> {
public:
    CatchHatModeWindow() : ModeWindowOf({GameMode::CatchHat}) {}
    /// The steal button.
    template <class Manager = CatchHatModeManager>
    void OnAttackPressed() {
        if (Manager::Instance) Manager::Instance->TryAttack();
    }
};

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

/// Its red mask (`RedMask`, of the link the character reaches) flashes when the local player dies.
class HideAndSeekModeWindow final : public ModeWindowOf<HideAndSeekModeWindow>, public HideAndSeekModeWindowLink {
public:
    HideAndSeekModeWindow() : ModeWindowOf({GameMode::HideAndSeek}) {}
    /// The flash button: switches the head light over.
    template <class Manager = HideAndSeekModeManager>
    void OnFlashButtonDown() {
        if (Manager::Instance) Manager::Instance->SwitchFlashLight(!Manager::Instance->FlashLightOn);
    }

protected:
    void Publish(bool present) override {
        ModeWindowOf::Publish(present);
        if (present)
            HideAndSeekModeWindowLink::Instance = this;
        else if (HideAndSeekModeWindowLink::Instance == this)
            HideAndSeekModeWindowLink::Instance = nullptr;
    }
};

}  // namespace Kavo::Game
