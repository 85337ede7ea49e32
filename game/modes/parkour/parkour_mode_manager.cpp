/*
 * Turns round states into what stands in the scene: the entry zones, the start line and the final
 * verdict. It publishes itself in `Instance`, through which the entry zones reach the start
 * positions and EnterToArena.
 */
#include "game/modes/parkour/parkour_mode_manager.h"

#include "engine/log/log.h"

namespace Kavo::Game {

vorrel::ContextStatic<ParkourModeManager*> ParkourModeManager::Instance;

ParkourModeManager::ParkourModeManager() : RaceManager(GameMode::Parkour) {}

void ParkourModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
}

void ParkourModeManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has since taken the place stays
    // published.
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
    // Follows the state at each entry, so somebody who walks in after the start does not raise the
    // line again in front of the runners.
    SetShown(startLine, CurState() != RoundState::RoundRunning);
    vorrel::LogError("startLine.SetActive(true);");
}


}  // namespace Kavo::Game
