/*
 * Spins the object from the master client alone, every frame of a running round, after OnStart has
 * cached its transform.
 */
#include "game/modes/vorrel/rotate_object_adjust.h"

#include "engine/core/transform.h"
#include "engine/time/clock.h"
#include "game/modes/vorrel/vorrel_mode.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

void RotateObjectAdjust::OnStart() {
    tr = &transform();
    TargetEuler = tr->EulerAngles();
}

void RotateObjectAdjust::OnUpdate() {
    if (!tr || !vorrel::net::Net().IsMasterClient() || VorrelMode::ModeState() != RoundState::RoundRunning) return;
    // Scaling by frame time keeps the speed independent of the frame rate.
    tr->Rotate(vorrel::Vector3::Up(), rotationSpeed * vorrel::DeltaTime(), vorrel::Space::World);
}

}  // namespace Kavo::Game
