/*
 * Decides for hide and seek who may declare a player dead, how a client's own character is set up
 * for first-person play, and what its death looks like. It keeps no state: it works on the
 * character passed in and, for the flash, on the window's static instance. Absent parts are
 * skipped one by one, so the remaining steps still run.
 */
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"

#include "engine/movement/camera_distance_raycaster.h"
#include "engine/movement/turn_toward.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/widget_tweens.h"
#include "game/character/character.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_window.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

bool HideAndSeekCharacterLink::MaySendPlayerDead(const Character& victim,
                                                 const vorrel::net::NetMessageInfo& info) const {
    // If actor 3 owns the victim, a message from 3 passes here, while one from 5 has to pass the
    // master client test below.
    if (victim.netViewProcessor && info.SenderActor == victim.netViewProcessor->OwnerActorNr()) return true;
    return victim.SentByMasterClient(info, "RPC_PlayerDead");
}

void HideAndSeekCharacterLink::OnOwnCopySetUp(Character& character) {
    if (vorrel::Transform* model = character.ModelRoot) {
        if (auto* byVelocity = model->Owner().Get<vorrel::TurnTowardVelocity>()) byVelocity->SetEnabled(false);
        if (auto* byCamera = model->Owner().Get<vorrel::TurnTowardCamera>()) byCamera->SetEnabled(true);
    }
    if (character.CameraRoot)
        if (auto* rig = character.CameraRoot->GetInChildren<vorrel::CameraDistanceRaycaster>(true))
            if (rig->cameraTargetTransform) rig->cameraTargetTransform->SetLocalPosition({0, -1, 0});
    vorrel::Transform* skinRoot = character.SkinRoot;
    if (skinRoot && skinRoot->ChildCount() > 0) skinRoot->Child(0)->Owner().SetActive(false);
    if (character.Hud) character.Hud->gameObject().SetActive(false);
}

void HideAndSeekCharacterLink::OnDeadEffect(Character& character, bool diedBefore) {
    if (!character.IsMine()) return;
    // A repeated death leaves no second mark, but the shake and the flash still run.
    if (!diedBefore) character.ShowExtraEffectOnGround(1);
    if (vorrel::Camera* camera = vorrel::Camera::Main())
        if (vorrel::Transform* rig = camera->transform().Parent()) vorrel::Shake(*rig, 1.0f, 1.5f, 30, 90, true);
    HideAndSeekModeWindow* window = HideAndSeekModeWindow::mInstance;
    if (!window || !window->RedMask) return;
    // The fade-out starts when the first tween completes, and the window may be gone by then, so
    // the callback holds a weak reference and tests it.
    vorrel::Weak<vorrel::Image> mask = window->RedMask;
    vorrel::ColorTo(*mask, {1, 0, 0, 0.4f}, 0.2f).OnComplete([mask] {
        if (mask) vorrel::ColorTo(*mask, {1, 0, 0, 0}, 0.1f);
    });
}

}  // namespace Kavo::Game
