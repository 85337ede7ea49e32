/*
 * Slides the object along its forward axis from where it stood at start, during the two countdowns
 * and the running round only.
 */
#include "game/modes/parkour/arrow_mover.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "game/modes/parkour/parkour_mode_manager.h"

namespace Kavo::Game {

void ArrowMover::OnStart() { startPosition = transform().Position(); }

void ArrowMover::OnUpdate() {
    const ParkourModeManager* manager = ParkourModeManager::Instance;
    if (!manager) return;
    const RoundState state = manager->CurState();
    if (state != RoundState::EnterArenaCountdown && state != RoundState::RoundStartCountdown && state != RoundState::RoundRunning)
        return;
    moveDistance += vorrel::DeltaTime() * moveSpeed;
    if (moveDistance >= Distance) moveDistance = 0;
    // Set from the fixed start, not added to the current position, so rounding errors cannot build
    // up.
    transform().SetPosition(startPosition + transform().Forward() * moveDistance);
}

}  // namespace Kavo::Game
