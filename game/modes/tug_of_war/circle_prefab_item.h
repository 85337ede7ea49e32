// One tap target of the tug of war, local to its client: a button with a ring that shrinks.
// Tapped while the ring lasts, it adds points to the player's side; once the ring has run out it
// takes points away. Only targets that end while the round runs count.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"

namespace Kavo::Game {

class CirclePrefabItem : public vorrel::Component {
public:
    /// The ring lives while its scale shrinks, at this rate per second, down to RingEnd.
    static constexpr float RingShrinkRate = 4;
    static constexpr float RingEnd = 0.8f;
    /// Where a target may appear, in interface units from the centre of the canvas.
    static constexpr int SpreadLeft = -300, SpreadRight = 300, SpreadDown = -200, SpreadUp = 100;

    vorrel::Weak<vorrel::Button> itemBtn;
    /// The shrinking ring; its horizontal scale is the target's clock.
    vorrel::Weak<vorrel::RectBox> circle;
    vorrel::Weak<vorrel::RectBox> mRectTransform;

    /// The ring has not run out.
    bool Alive() const;
    /// Seconds left before the ring runs out.
    float SecondsLeft() const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    float RingScale() const;
    /// Set as the ring runs out; any other end is a tap (the ring goes with the target).
    bool ranOut = false;
};

}  // namespace Kavo::Game
