// The knife's blade: a trigger that judges only the local player's own character on its client.
// Touching it while the round runs is out. (The pit under the arena is the shared fall zone.)
#pragma once

#include "engine/core/component.h"

namespace vorrel {
class Collider;
}

namespace Kavo::Game {

class VorrelModeKnifeTrigger : public vorrel::Component {
public:
    void OnTriggerEnter(vorrel::Collider& other) override;
};

}  // namespace Kavo::Game
