// A trigger under a course: the local player's own character that enters it has fallen off the
// level and is out (RoundLifecycle::LocalPlayerFell), unless it has passed already.
#pragma once

#include "engine/core/component.h"

namespace vorrel {
class Collider;
}

namespace Kavo::Game {

class FallZone : public vorrel::Component {
public:
    void OnTriggerEnter(vorrel::Collider& other) override;
};

}  // namespace Kavo::Game
