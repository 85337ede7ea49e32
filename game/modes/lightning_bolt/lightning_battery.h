// One pick-up place of the lightning shoot-out. The master lights it ("RPC_Reset"); a player
// who runs into it while lit and without a charge asks the master for it ("RPC_Pick"); the
// master gives the first such request the charge ("RPC_deliverEnergy"), which hides the battery
// everywhere. The master's flags decide; every client takes the delivery to heart, so a client
// that becomes master knows which batteries are taken.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vorrel {
class Collider;
class GameObject;
namespace net {
class NetView;
struct NetMessageInfo;
}  // namespace net
}  // namespace vorrel

namespace Kavo::Game {

class LightningBattery : public vorrel::Component {
public:
    /// This client's view of whether the battery is unavailable.
    bool Occupy = true;
    /// The visible battery.
    vorrel::Weak<vorrel::GameObject> Model;
    vorrel::net::NetView* view = nullptr;

    /// The master lights the battery on every client.
    void Light();

    void OnCreate() override;
    void OnTriggerEnter(vorrel::Collider& other) override;

private:
    void RPC_Reset();
    /// The master's decision on a pick by the owner of character `id`.
    void RPC_Pick(int id, const vorrel::net::NetMessageInfo& info);
    void RPC_deliverEnergy(int id);
};

}  // namespace Kavo::Game
