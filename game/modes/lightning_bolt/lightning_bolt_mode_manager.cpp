/*
 * Runs the lightning shoot-out on each client: the batteries' refill clock, the local player's
 * charge and lives, and the path of a shot. A delivered charge sets the local flag that TryAttack
 * spends, and Fire then turns the camera's aim into a bolt sent through the pool to a point or a
 * player. Hits come back through BeenShoot, which moves the local state from Active to Reborn or
 * ends the player's round, and UpdateRespawn brings it back to Active. The shared lifecycle drives
 * the rest through the overridden hooks.
 */
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/modes/lightning_bolt/lightning_battery.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode.h"
#include "game/modes/lightning_bolt/lightning_pool.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

using vorrel::Vector3;

namespace {

/// Shots fly from the chest.
const Vector3 kChest{0, 1, 0};
/// Players enter the arena this far round a spawn point, this high above it.
constexpr float kEntrySpread = 2;
constexpr float kEntryHeight = 1;
/// Shots pass through the two layers of scenery made for it.
constexpr vorrel::LayerMask kShotLayers =
    vorrel::kAllLayers & ~vorrel::LayerBit(vorrel::Layers::ShotThrough) & ~vorrel::LayerBit(vorrel::Layers::ShotThroughMore);

bool IsMaster() { return vorrel::net::Net().IsMasterClient(); }

}  // namespace

vorrel::ContextStatic<LightningBoltModeManager*> LightningBoltModeManager::Instance;

LightningBoltModeManager::LightningBoltModeManager() : ModeManager(GameMode::LightningBolt) {}

void LightningBoltModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    if (BatteryRoot) Batteries = BatteryRoot->Owner().GetAllInChildren<LightningBattery>(true);
}

void LightningBoltModeManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has registered itself since keeps
    // its place.
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void LightningBoltModeManager::OnEveryFrame() {
    // Taken once, on the first frame that sees the round running, so players who are lost later
    // don't lower the number of survivors the round ends with.
    if (!survivorsCounted && LightningBoltMode::ModeState() == RoundState::RoundRunning) {
        survivorsCounted = true;
        MinPlayer = SurvivorCount(static_cast<int>(Character::Characters->size()));
    }
    remainGameTime = LightningBoltMode::GameRunningTime();
    CheckLocalFall(DeadHeight);
    UpdateRespawn();
}

void LightningBoltModeManager::OnRoundRunning() {
    // The first refill comes after 10 s, as the timer starts at FirstRefill, and later ones 4 s
    // apart. The timer is set afresh rather than added to, so one long frame gives one refill, not
    // several.
    LightningTimer -= vorrel::DeltaTime();
    if (LightningTimer >= 0) return;
    LightningTimer = LightningCycle;
    LightBatteries(RefillLightingAttempts(static_cast<int>(Character::Characters->size())));
}

// Until the survivors are counted MinPlayer holds only its default, so the count of the living may
// not end the round before then.
bool LightningBoltModeManager::RoundEndsEarly() { return survivorsCounted && LivingCharacters() <= MinPlayer; }

void LightningBoltModeManager::OnModeStateChanged(RoundState state) {
    RoundLifecycle::OnModeStateChanged(state);
    Character* local = LocalCharacter();
    if (!local) return;
    if (state == RoundState::RoundStartCountdown) local->ChangeActiveState(false);
    // A player already out stays inactive when the round starts to run.
    if (state == RoundState::RoundRunning && !IsOut(*local)) local->ChangeActiveState(true);
}

void LightningBoltModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    if (Character* local = LocalCharacter()) {
        if (vorrel::Transform* point = RandomTeleportPoint()) {
            vorrel::Random& random = Context().random;
            // Each entry draws its own offset of up to 2 either way along x and z, so players
            // sharing a point are spread over a square 4 wide, and starts 1 above it.
            local->transform().SetPosition(point->Position() + Vector3(random.Range(-kEntrySpread, kEntrySpread), kEntryHeight,
                                                                       random.Range(-kEntrySpread, kEntrySpread)));
        }
        // From here on hits count: BeenShoot ignores them in any state but Active. This is set
        // even when the level has no spawn point.
        s = LightningState::Active;
    }
    if (IsMaster()) LightBatteries(EntryLightingAttempts(static_cast<int>(Character::Characters->size())));
}

vorrel::Transform* LightningBoltModeManager::RandomTeleportPoint() {
    if (TeleportPoint.empty()) return nullptr;
    return TeleportPoint[static_cast<size_t>(Context().random.Range(0, static_cast<int>(TeleportPoint.size())))];
}

void LightningBoltModeManager::LightBatteries(int attempts) {
    // Attempts are an upper bound: one that finds no battery to light changes nothing.
    for (int i = 0; i < attempts; ++i) LightOneBattery();
}

void LightningBoltModeManager::LightOneBattery() {
    // Rebuilt on each attempt in the order of Batteries, so the index picked from it fits both
    // lists.
    occupied.clear();
    for (const LightningBattery* battery : Batteries) occupied.push_back(battery->Occupy);
    // The master's own copy lights at once, so the next attempt sees it lit.
    const int index = PickBatteryToLight(occupied, Context().random);
    if (index >= 0) Batteries[static_cast<size_t>(index)]->Light();
}

void LightningBoltModeManager::ChargeDelivered(int actor) {
    // The ledger records the holder whoever it is; only the holder's own client goes on to arm
    // itself.
    charges.Give(actor);
    Character* local = LocalCharacter();
    if (local && local->ID() == actor) ReCharge();
}

void LightningBoltModeManager::ReCharge() {
    vorrel::LogError("Charge");
    IOwnLightning = true;
    ShowShootButton(true);
}

void LightningBoltModeManager::ShowShootButton(bool shown) {
    if (LightningBoltModeWindow* window = LightningBoltModeWindow::mInstance; window && window->ShootButton)
        window->ShootButton->SetActive(shown);
}

void LightningBoltModeManager::TryAttack() {
    Character* local = LocalCharacter();
    if (!local || !IOwnLightning) return;
    // Spent before the shot is worked out, so a second press finds no charge, whatever the bolt
    // meets.
    IOwnLightning = false;
    ShowShootButton(false);
    Fire(*local);
}

void LightningBoltModeManager::Fire(Character& shooter) {
    LightningPool* pool = LightningPool::Instance;
    vorrel::Camera* camera = vorrel::Camera::Main();
    if (!pool || !camera || !shooter.ModelRoot) return;
    vorrel::PhysicsWorld& physics = vorrel::CurrentPhysics();
    const Vector3 half{ShotHalfSize, ShotHalfSize, ShotHalfSize};
    const Vector3 eye = camera->transform().Position();
    const Vector3 look = camera->transform().Forward();
    const int id = shooter.ID();
    vorrel::RaycastHit seen;
    // The first sweep only finds what the player is aiming at, from the camera; whether the bolt
    // gets there is decided by a second sweep from the chest.
    if (!physics.BoxCast(eye, half, look, seen, vorrel::Quaternion::Identity(), ShotDistance, kShotLayers)) {
        // Nothing in sight: the charge is spent, so the bolt flies to where the camera looked.
        pool->ShootPoint(id, eye + look * ShotDistance);
        return;
    }
    vorrel::LogError(seen.collider->gameObject().name);
    Character* target = seen.collider->gameObject().GetInParent<Character>();
    // Scenery was aimed at, so the bolt goes to that point without a second sweep.
    if (!target) {
        pool->ShootPoint(id, seen.point);
        return;
    }
    const Vector3 model = shooter.ModelRoot->Position();
    // The camera's line met the shooter's own body, which gives no aim; the bolt goes 50 straight
    // ahead of the model at chest height instead.
    if (target == &shooter) {
        pool->ShootPoint(id, model + shooter.ModelRoot->Forward() * ShotDistance + kChest);
        return;
    }
    // Aimed by the camera, the bolt still needs a clear line from the shooter's chest.
    const Vector3 chest = model + kChest;
    // Camera and chest stand in different places, so cover beside the shooter can block a target
    // that the camera sees.
    const Vector3 line = (seen.point - chest).Normalized();
    vorrel::RaycastHit met;
    if (!physics.BoxCast(chest, half, line, met, vorrel::Quaternion::Identity(), ShotDistance, kShotLayers)) {
        // The second sweep met nothing within its reach, so the bolt runs its full length along
        // the line.
        pool->ShootPoint(id, chest + line * ShotDistance);
    } else if (met.collider->gameObject().GetInParent<Character>() == target) {
        vorrel::LogError("RealHit");
        pool->ShootPlayer(id, target->ID());
    } else {
        // Something else came first, scenery or another character, and the bolt stops there
        // without hitting a player.
        pool->ShootPoint(id, met.point);
    }
}

void LightningBoltModeManager::BeenShoot() {
    Character* local = LocalCharacter();
    // Hits on a player who is knocked down, out or not yet in the arena cost nothing.
    if (!local || IsOut(*local) || s != LightningState::Active) return;
    IOwnLightning = false;
    ShowShootButton(false);
    // With 2 lives, the first hit finds 2, leaves 1 and knocks the player down; the next finds 1
    // and eliminates it. Either way a held charge is lost above.
    if (NowLife <= 1) {
        if (EliminateLocalPlayer()) ShowResult(false);
        return;
    }
    NowLife -= 1;
    local->ChangeActiveState(false);
    s = LightningState::Reborn;
    // Tells every client that the character is down; UpdateRespawn sends the matching true when it
    // gets up.
    if (local->netViewProcessor) local->netViewProcessor->RPC("RPC_LogicLifeChange", vorrel::net::RpcTarget::All, false);
    SpawnLockTimer = KnockDownTime;
}

void LightningBoltModeManager::UpdateRespawn() {
    if (s != LightningState::Reborn) return;
    SpawnLockTimer -= vorrel::DeltaTime();
    if (SpawnLockTimer >= 0) return;
    // Set before the checks below, so the wait ends once even if the character is gone. One that
    // went out while lying down is not revived.
    s = LightningState::Active;
    Character* local = LocalCharacter();
    if (!local || IsOut(*local)) return;
    local->ChangeActiveState(true);
    if (local->netViewProcessor) local->netViewProcessor->RPC("RPC_LogicLifeChange", vorrel::net::RpcTarget::All, true);
    if (vorrel::Transform* point = RandomTeleportPoint()) local->transform().SetPosition(point->Position());
}

void LightningBoltModeManager::GameOver() {
    // Whoever is not out when the round ends has won.
    if (Character* local = LocalCharacter()) EndRoundForLocalPlayer(!IsOut(*local));
}

void LightningBoltModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    for (const LightningBattery* battery : Batteries)
        if (battery && !battery->Occupy) out.push_back(Footprint("battery", battery->gameObject()));
}

}  // namespace Kavo::Game
