// An entry zone of the parkour waiting room. The local player's own character that stands in it
// is put at a start position in the arena (game/modes/parkour/start_slot.h), a couple of metres
// either way; other players' copies are left alone, as each client moves only its own player.
#pragma once

#include "engine/core/component.h"

namespace vorrel {
class Collider;
}

namespace Kavo::Game {

class ParkourModeEnterArenaTrigger final : public vorrel::Component {
public:
    /// Set in the scene; steps by the room's number at every use.
    int index = 0;

    void OnTriggerStay(vorrel::Collider& other) override;
};

}  // namespace Kavo::Game
