// The lightning shoot-out scene's manager: the shared round lifecycle with batteries, charges,
// shots and lives on top. The master lights batteries as players enter the arena and every few
// seconds after; a player who picks one up holds one charge and fires it where the camera
// looks, along a clear line from its chest. A first hit knocks the victim down for a while and
// it comes back at a spawn point; a second hit, or a fall, eliminates it. The round ends when no
// more than the round's few survivors are left alive; they win.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/math/vector.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_window.h"
#include "game/modes/lightning_bolt/lightning_rules.h"
#include "game/modes/shared/mode_manager.h"

namespace vorrel {
class Transform;
}

namespace Kavo::Game {

class LightningBattery;

class LightningBoltModeManager final : public ModeManager<LightningBoltModeWindow> {
public:
    enum class LightningState : int32_t {
        /// Not yet in the arena.
        None = 0,
        /// Playing, and can be hit.
        Active = 1,
        /// Knocked down, waiting to come back.
        Reborn = 2,
    };

    /// Seconds between battery refills, before the first one, and lying down after a first hit.
    static constexpr float LightningCycle = 4.0f;
    static constexpr float FirstRefill = 10.0f;
    static constexpr float KnockDownTime = 5.0f;
    static constexpr float StartLives = 2;
    /// How far a shot reaches, and the half size of the box it sweeps.
    static constexpr float ShotDistance = 50;
    static constexpr float ShotHalfSize = 0.02f;

    static vorrel::ContextStatic<LightningBoltModeManager*> Instance;

    LightningBoltModeManager();

    /// Parent of every battery of the arena.
    vorrel::Transform* BatteryRoot = nullptr;
    /// The batteries under BatteryRoot when the manager was created, in order.
    std::vector<LightningBattery*> Batteries;
    /// Arena spawn and respawn points.
    std::vector<vorrel::Transform*> TeleportPoint;
    /// Below this height the local character is out.
    float DeadHeight = -5;
    int remainGameTime = 0;
    /// Time to the next refill.
    float LightningTimer = FirstRefill;
    /// The survivors the round ends with.
    int MinPlayer = 1;
    /// The local player holds a charge.
    bool IOwnLightning = false;
    /// Lives left of the local player, and seconds until it comes back after a knock-down.
    float NowLife = StartLives;
    float SpawnLockTimer = 3;
    LightningState s = LightningState::None;

    /// The shoot button: fires the charge where the camera looks.
    void TryAttack();
    /// The master delivered a charge to `actor`: every client notes it; the holder's own client
    /// shows the shoot button.
    void ChargeDelivered(int actor);
    void ReCharge();
    /// The local player was hit.
    void BeenShoot();
    /// The charges every client knows of.
    ChargeLedger& Charges() { return charges; }

    void OnCreate() override;
    void OnDestroy() override;

    /// The batteries lit and not yet picked.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    /// The refills.
    void OnRoundRunning() override;
    /// No more than the round's survivors alive.
    bool RoundEndsEarly() override;
    /// The local player may not move during the round-start countdown.
    void OnModeStateChanged(RoundState state) override;
    void EnterToArena() override;
    void GameOver() override;

private:
    /// The master lights one battery, when one is to be found.
    void LightOneBattery();
    void LightBatteries(int attempts);
    void UpdateRespawn();
    /// The point the shot flies to, when it hits no player it may hit.
    void Fire(Character& shooter);
    void ShowShootButton(bool shown);
    vorrel::Transform* RandomTeleportPoint();

    ChargeLedger charges;
    bool survivorsCounted = false;
    std::vector<bool> occupied;
};

}  // namespace Kavo::Game
