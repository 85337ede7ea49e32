/*
 * Uses the ring's scale as the target's only clock. OnUpdate shrinks it until Alive fails, and
 * both the tap and the ring running out end in Destroy, so OnDestroy is the one place that reports
 * to the manager, with `ranOut` telling it which points to give.
 */
#include "game/modes/tug_of_war/circle_prefab_item.h"

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/time/clock.h"
#include "game/modes/tug_of_war/tug_of_war_mode.h"
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"
#include "game/modes/tug_of_war/tug_of_war_mode_window.h"

namespace Kavo::Game {

// A missing ring reads as 0, below RingEnd, so such a target runs out at its first update and
// OnUpdate never reaches the null `circle`.
float CirclePrefabItem::RingScale() const { return circle ? circle->Scale().x : 0; }

bool CirclePrefabItem::Alive() const { return RingScale() >= RingEnd; }

// A ring at scale 2.8 has (2.8 - 0.8) / 4 = 0.5 seconds left.
float CirclePrefabItem::SecondsLeft() const { return Alive() ? (RingScale() - RingEnd) / RingShrinkRate : 0; }

void CirclePrefabItem::OnCreate() {
    if (vorrel::Button* button = itemBtn.Get()) button->onClick.Add([this] { vorrel::Destroy(&gameObject()); });
    TugofWarModeWindow* window = TugofWarModeWindow::mInstance;
    if (!window) return;
    // Targets sit beside the window, on the canvas, so the window's panels never cover them.
    if (vorrel::Transform* canvas = window->transform().Parent()) transform().SetParent(canvas, false);
    vorrel::Random& random = Context().random;
    if (mRectTransform)
        mRectTransform->anchoredPosition = {static_cast<float>(random.Range(SpreadLeft, SpreadRight)),
                                            static_cast<float>(random.Range(SpreadDown, SpreadUp))};
}

void CirclePrefabItem::OnUpdate() {
    if (!Alive()) {
        // Has to be set before Destroy, because OnDestroy would otherwise count the target as
        // tapped.
        ranOut = true;
        vorrel::Destroy(&gameObject());
        return;
    }
    const float shrunk = RingScale() - RingShrinkRate * vorrel::DeltaTime();
    circle->SetScale({shrunk, shrunk, shrunk});
}

void CirclePrefabItem::OnDestroy() {
    TugofWarModeManager* manager = TugofWarModeManager::Instance;
    if (!manager || TugofWarMode::ModeState() != RoundState::RoundRunning) return;
    const bool tapped = !ranOut;
    manager->TargetEnded(tapped, tapped ? TapPoints::ForTap(transform().LocalScale().x) : 0);
}

}  // namespace Kavo::Game
