// The finish line of a race: a trigger that, when the local player's own living character first
// enters it, tells every client that the character has passed (its "Rpc_Pass").
#pragma once

#include "engine/core/component.h"

namespace vorrel {
class Collider;
}

namespace Kavo::Game {

class FinishLine : public vorrel::Component {
public:
    void OnTriggerEnter(vorrel::Collider& other) override;
};

}  // namespace Kavo::Game
