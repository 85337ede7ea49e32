/*
 * Sends shots to all clients and, on receipt, checks them, draws the bolt and passes a hit on to
 * the victim. A shot counts on a client only if its sender is the shooter and that client's ledger
 * still holds the shooter's charge. Bolts come from a pool: CreateObject takes one out and shows
 * it, and the bolt hides itself when its time is up and hands itself back through Return.
 */
#include "game/modes/lightning_bolt/lightning_pool.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

using vorrel::Vector3;
using vorrel::net::NetMessageInfo;
using vorrel::net::RpcTarget;

namespace {

/// Bolts start and end at chest height.
const Vector3 kChest{0, 1, 0};
/// How far from its start a bolt is shown.
constexpr float kBoltOffset = 0.5f;
/// The diagnostic bolt of the Q key.
const Vector3 kTestBoltStart{0, 1, -35};
const Vector3 kTestBoltEnd{0, 1, 0};

// The distance test cannot stand in for this, as it is skipped when the shooter is no longer
// found.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

vorrel::ContextStatic<LightningPool*> LightningPool::Instance;

void LightningPool::OnCreate() {
    Instance = this;
    view = Get<vorrel::net::NetView>();
    if (view) {
        view->RegisterRpc("RPC_HitPlayer", [this](int HitterId, int HittedId, const NetMessageInfo& info) {
            RPC_HitPlayer(HitterId, HittedId, info);
        });
        view->RegisterRpc("RPC_HitPoint", [this](int HitterId, Vector3 Point, const NetMessageInfo& info) {
            RPC_HitPoint(HitterId, Point, info);
        });
    }
    // Fills the pool ahead of the first shot, so that shot need not wait for bolts to be made.
    Grow();
}

void LightningPool::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LightningPool::OnUpdate() {
    // Drawn on this client alone: no message is sent and no charge spent.
    if (vorrel::Input::Current().GetKeyDown(vorrel::Key::Q)) CreateObject(kTestBoltStart, kTestBoltEnd);
}

void LightningPool::ShootPlayer(int hitterId, int hittedId) {
    // All includes the sender, so the shooter's own client also draws the bolt and spends the
    // charge on receipt.
    if (view) view->RPC("RPC_HitPlayer", RpcTarget::All, hitterId, hittedId);
}

void LightningPool::ShootPoint(int hitterId, Vector3 point) {
    if (view) view->RPC("RPC_HitPoint", RpcTarget::All, hitterId, point);
}

bool LightningPool::SpendShot(int hitterId, const NetMessageInfo& info) {
    LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    // Spend comes last because it changes the ledger: a message sent in another player's name must
    // not use up that player's charge.
    return manager && info.SenderActor == hitterId && manager->Charges().Spend(hitterId);
}

void LightningPool::RPC_HitPlayer(int HitterId, int HittedId, const NetMessageInfo& info) {
    if (!SpendShot(HitterId, info)) {
        vorrel::LogError("RPC_HitPlayer refused from " + std::to_string(info.SenderActor));
        return;
    }
    LightningBoltModeManager* manager = LightningBoltModeManager::Instance;
    // Done on each client that accepts the shot, whoever owns the victim, so the ledgers stay
    // alike.
    manager->Charges().Drop(HittedId);
    Character* hitter = FindCharacter(HitterId);
    Character* hitted = FindCharacter(HittedId);
    // The ends are taken from where this client sees both characters now, so both must be present.
    if (hitter && hitted) CreateObject(hitter->transform().Position() + kChest, hitted->transform().Position() + kChest);
    // A shooter who has left still costs its victim a life.
    if (hitted && hitted->IsMine()) manager->BeenShoot();
}

void LightningPool::RPC_HitPoint(int HitterId, Vector3 Point, const NetMessageInfo& info) {
    Character* hitter = FindCharacter(HitterId);
    const bool sane = Finite(Point) && (!hitter || (Point - hitter->transform().Position()).Length() <= MaxShotDistance);
    // The point is tested first: a shot refused for a bad point leaves the charge unspent.
    if (!sane || !SpendShot(HitterId, info)) {
        vorrel::LogError("RPC_HitPoint refused from " + std::to_string(info.SenderActor));
        return;
    }
    // If the shooter has left, the charge is still spent but there is no start to draw from.
    if (hitter) CreateObject(hitter->transform().Position() + kChest, Point);
}

void LightningPool::Grow() {
    for (int i = 0; i < Step; ++i) {
        vorrel::GameObject* object = Prefab.Instantiate(&transform());
        LightningBolt* bolt = object ? object->Get<LightningBolt>() : nullptr;
        // Stops at the first failure, so the pool may gain fewer than Step bolts or none;
        // CreateObject therefore tests for empty again after growing.
        if (!bolt) return;
        object->SetActive(false);
        BoltsPool.push_back(bolt);
    }
}

void LightningPool::CreateObject(Vector3 start, Vector3 end) {
    if (BoltsPool.empty()) Grow();
    if (BoltsPool.empty()) return;
    LightningBolt* bolt = BoltsPool.front();
    // Taken from the front and returned at the back, so bolts are used in turn. While shown, a
    // bolt is out of the pool and cannot be handed out twice.
    BoltsPool.erase(BoltsPool.begin());
    const Vector3 along = end - start;
    const float length = along.Length();
    vorrel::Transform& t = bolt->transform();
    // Moves the bolt 0.5 along its line: from (0, 1, -35) to (0, 1, 0) the length is 35 and it is
    // shown at (0, 1, -34.5). When the ends nearly meet, the division and the turn are skipped and
    // the bolt keeps its last facing.
    t.SetPosition(length > 1e-4f ? start + along * (kBoltOffset / length) : start);
    if (length > 1e-4f) t.SetForward(along);
    bolt->Show();
}

void LightningPool::Return(LightningBolt& bolt) { BoltsPool.push_back(&bolt); }

void LightningBolt::Show() {
    Active = true;
    // A reused bolt still has the time of its last showing, which would hide it again at once.
    Timer = 0;
    gameObject().SetActive(true);
}

void LightningBolt::OnUpdate() {
    if (!Active) return;
    Timer += vorrel::DeltaTime();
    if (Timer <= DispearTime) return;
    Active = false;
    gameObject().SetActive(false);
    // Hidden and marked inactive before it goes back, so the pool holds only bolts ready to be
    // shown.
    if (LightningPool* pool = LightningPool::Instance) pool->Return(*this);
}

// A random first angle keeps objects that share a speed from turning in step.
void AutoRotate::OnStart() { transform().Rotate(Vector3::Up(), Context().random.Range(0.0f, 360.0f)); }

// Scaled by the frame time, so Speed is in degrees per second at any frame rate.
void AutoRotate::OnUpdate() { transform().Rotate(Vector3::Up(), Speed * vorrel::DeltaTime()); }

}  // namespace Kavo::Game
