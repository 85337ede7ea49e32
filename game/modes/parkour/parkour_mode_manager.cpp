#include "game/modes/parkour/parkour_mode_manager.h"

#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/character/joystick_input.h"
#include "game/modes/shared/race_end.h"

namespace Kavo::Game {

vorrel::ContextStatic<ParkourModeManager*> ParkourModeManager::Instance;

ParkourModeManager::ParkourModeManager() : ModeManager(GameMode::Parkour) {}

void ParkourModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
}

void ParkourModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void ParkourModeManager::OnModeStateChanged(RoundState state) {
    switch (state) {
        case RoundState::WaitForPersons: SetShown(enterToArenaPoint, false); break;
        case RoundState::RoundStartCountdown:
            SetShown(enterToArenaPoint, true);
            PlayAudio(state);
            break;
        case RoundState::RoundRunning:
            vorrel::LogError("startLine.SetActive(false);");
            SetShown(startLine, false);
            break;
        case RoundState::RoundOver: GameOver(); break;
        default: break;
    }
}

void ParkourModeManager::EnterToArena() {
    SetShown(startLine, CurState() != RoundState::RoundRunning);
    vorrel::LogError("startLine.SetActive(true);");
}

void ParkourModeManager::GameOver() {
    Character* local = LocalCharacter();
    if (!local) return;
    const bool isWin = local->isPass;
    if (!isWin) local->inputProcessor->SetIsDead(true);
    ChangeActiveState(false);
    ShowResult(isWin);
}

bool ParkourModeManager::RoundEndsEarly() { return NobodyStillRacing(); }

vorrel::Component* ParkourModeManager::JoystickInputComponent() {
    Character* local = LocalCharacter();
    return local ? local->Get<JoystickInput>() : nullptr;
}

}  // namespace Kavo::Game
