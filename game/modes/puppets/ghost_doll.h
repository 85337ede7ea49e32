// The doll at the far end of the Puppets field: its head turns half a turn towards the players
// and back, and its red and green lamps tell whether it is watching.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Kavo::Game {

class GhostDoll : public vorrel::Component {
public:
    static vorrel::ContextStatic<GhostDoll*> Instance;

    /// The part that turns.
    vorrel::Weak<vorrel::GameObject> Head;
    /// True while the doll faces the players.
    bool IsSee = false;
    /// Lamps shown while the doll watches; destroyed entries are skipped.
    std::vector<vorrel::Weak<vorrel::GameObject>> RedLight;
    /// Lamps shown while it does not.
    std::vector<vorrel::Weak<vorrel::GameObject>> GreenLight;

    /// Half a turn of the head (one second); the lamps switch after `TurningTime` seconds, to red
    /// when the doll turns towards the players, to green when it turns away.
    void Turn180(float TurningTime);
    void SwithToRedLight();
    void SwithToGreenLight();
    void ResetDoll() {}

    void OnCreate() override;
    void OnDestroy() override;

    /// Seconds the head takes for half a turn.
    static constexpr float HeadTurnSeconds = 1.0f;
};

/// Shows every object of `shown` and hides every object of `hidden`, skipping absent entries.
void ShowAndHide(const std::vector<vorrel::Weak<vorrel::GameObject>>& shown,
                 const std::vector<vorrel::Weak<vorrel::GameObject>>& hidden);

}  // namespace Kavo::Game
