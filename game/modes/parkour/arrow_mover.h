// A decoration of the parkour course: an arrow that slides a little way along its own forward
// axis and jumps back, over and over, while the round is counting down or running, and stands
// still otherwise.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace Kavo::Game {

class ArrowMover final : public vorrel::Component {
public:
    /// How far along it is now, in metres.
    float moveDistance = 0;
    /// Metres per second.
    float moveSpeed = 0.2f;
    /// How far it slides before it jumps back.
    float Distance = 0.1f;

    void OnStart() override;
    void OnUpdate() override;

private:
    vorrel::Vector3 startPosition;
};

}  // namespace Kavo::Game
