/*
 * Turns the doll's head and switches its lamps to match. Turn180 starts the turn and schedules the
 * lamp switch by name, so the lamps can change before, during or after the movement.
 */
#include "game/modes/puppets/ghost_doll.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::Weak;

vorrel::ContextStatic<GhostDoll*> GhostDoll::Instance;

void ShowAndHide(const std::vector<Weak<GameObject>>& shown, const std::vector<Weak<GameObject>>& hidden) {
    for (const auto& lamp : shown)
        if (lamp) lamp->SetActive(true);
    for (const auto& lamp : hidden)
        if (lamp) lamp->SetActive(false);
}

void GhostDoll::OnCreate() {
    Instance = this;
    // These names must match the ones Turn180 gives to CallLater.
    BindCall("SwithToRedLight", [this] { SwithToRedLight(); });
    BindCall("SwithToGreenLight", [this] { SwithToGreenLight(); });
}

void GhostDoll::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GhostDoll::Turn180(float TurningTime) {
    // `IsSee` still holds the old facing here: false means the doll is about to watch, so red is
    // due.
    CallLater(IsSee ? "SwithToGreenLight" : "SwithToRedLight", TurningTime);
    if (GameObject* head = Head.Get()) {
        // A turn still running is completed first, so the new half turn does not start from a
        // partial angle.
        vorrel::CurrentTweens().FinishAll(head->transform);
        vorrel::RotateBy(head->transform, vorrel::Vector3::Up(), 180, HeadTurnSeconds, vorrel::Space::World);
    }
    IsSee = !IsSee;
}

void GhostDoll::SwithToRedLight() { ShowAndHide(RedLight, GreenLight); }
void GhostDoll::SwithToGreenLight() { ShowAndHide(GreenLight, RedLight); }

}  // namespace Kavo::Game
