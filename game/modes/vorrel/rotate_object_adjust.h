// Turns the Vorrel knife about the world's up axis while that mode's round runs. Only the master
// client turns it; the knife is a networked object controlled by the master, whose transform sync
// brings the turn to every other client.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vorrel {
class Transform;
}

namespace Kavo::Game {

class RotateObjectAdjust : public vorrel::Component {
public:
    /// Degrees per second.
    static constexpr float DefaultRotationSpeed = 32;

    /// The object's rotation when it started.
    vorrel::Vector3 TargetEuler;

    float RotationSpeed() const { return rotationSpeed; }

    void OnStart() override;
    void OnUpdate() override;

private:
    vorrel::Transform* tr = nullptr;
    float rotationSpeed = DefaultRotationSpeed;
};

}  // namespace Kavo::Game
