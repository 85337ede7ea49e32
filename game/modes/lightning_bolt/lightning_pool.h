// The networked object that carries the shots of the lightning shoot-out and draws their bolts
// from a pool. A shot counts only from the owner of the shooting character and only while that
// character holds a charge the master delivered; a shot at a player costs the victim a life on
// the victim's own client.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/math/vector.h"
#include "engine/resources/resources.h"

namespace vorrel::net {
class NetView;
struct NetMessageInfo;
}  // namespace vorrel::net

namespace Kavo::Game {

class LightningBolt;

class LightningPool : public vorrel::Component {
public:
    /// Bolts added when the pool runs dry, and at creation.
    static constexpr int Step = 4;
    /// Farther than this from its shooter a point is no shot.
    static constexpr float MaxShotDistance = 120;

    static vorrel::ContextStatic<LightningPool*> Instance;

    vorrel::net::NetView* view = nullptr;
    /// The idle bolts.
    std::vector<LightningBolt*> BoltsPool;
    /// The bolt template.
    vorrel::ObjectTemplate Prefab;

    /// The local player's shot at another player, or at a point.
    void ShootPlayer(int hitterId, int hittedId);
    void ShootPoint(int hitterId, vorrel::Vector3 point);
    /// Shows a bolt from `start` towards `end` (this client only).
    void CreateObject(vorrel::Vector3 start, vorrel::Vector3 end);
    /// A bolt that has faded goes back to the pool.
    void Return(LightningBolt& bolt);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void RPC_HitPlayer(int HitterId, int HittedId, const vorrel::net::NetMessageInfo& info);
    void RPC_HitPoint(int HitterId, vorrel::Vector3 Point, const vorrel::net::NetMessageInfo& info);
    /// Whether the sender may fire for `hitterId` now; spends the charge when it may.
    static bool SpendShot(int hitterId, const vorrel::net::NetMessageInfo& info);
    void Grow();
};

/// One pooled bolt: shown for DispearTime seconds, then back to the pool.
class LightningBolt : public vorrel::Component {
public:
    bool Active = false;
    float DispearTime = 0.3f;
    float Timer = 0;

    void Show();
    void OnUpdate() override;
};

/// Turns its object about the vertical axis: a random start, then Speed degrees per second.
class AutoRotate : public vorrel::Component {
public:
    float Speed = 180;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace Kavo::Game
