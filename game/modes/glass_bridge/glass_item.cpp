/*
 * Runs one pane from joining the bridge to breaking. A break starts in the master's trigger
 * handler, travels as a flag in the pane's state stream, and ends on both paths in SetIsBroken,
 * which does all the visible and audible work. An ordinary pane also makes and owns a local debris
 * object.
 */
#include "game/modes/glass_bridge/glass_item.h"

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "game/character/character.h"
#include "game/modes/glass_bridge/glass_bridge_manage.h"
#include "game/modes/glass_bridge/glass_debris.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

namespace {
/// The debris hangs this far below its pane.
constexpr float kDebrisDrop = 0.3f;
}  // namespace

void GlassItem::SetIsBroken(bool value) {
    // The stream may repeat the flag, so a second true must not replay the sound or shatter again,
    // and false is ignored.
    if (!value || _isBroken) return;
    _isBroken = true;
    if (meshRenderer) meshRenderer->visible = false;
    if (mBoxCollider) mBoxCollider->SetEnabled(false);
    if (mGlassDebris) mGlassDebris->Break();
    if (mAudioSource) mAudioSource->Play();
}

void GlassItem::OnStart() {
    // ClearAllBridge looks for panes under the manager, so a pane left outside would survive a
    // rebuild.
    if (GlassBridgeManage* manager = GlassBridgeManage::mInstance) transform().SetParent(&manager->transform());
    if (type != GlassType::Normal) return;
    const vorrel::Vector3 below = transform().Position() - vorrel::Vector3{0, kDebrisDrop, 0};
    if (vorrel::GameObject* debris = vorrel::Resources::Instantiate(GlassDebris::Template, below, vorrel::Quaternion::Identity()))
        mGlassDebris = debris->Get<GlassDebris>();
}

void GlassItem::OnDestroy() {
    // Debris that never shattered would stay behind unseen; shattered debris clears itself.
    if (mGlassDebris && !_isBroken) vorrel::Destroy(&mGlassDebris->gameObject());
}

void GlassItem::OnTriggerEnter(vorrel::Collider& other) {
    if (type != GlassType::Normal || !vorrel::net::Net().IsMasterClient()) return;
    // The collider may sit on a child of the character, hence the search through its parents.
    if (other.gameObject().GetInParent<Character>()) SetIsBroken(true);
}

void GlassItem::OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo&) {
    if (stream.IsWriting()) {
        stream.SendNext(_isBroken);
        return;
    }
    SetIsBroken(stream.ReceiveNext<bool>());
}

}  // namespace Kavo::Game
