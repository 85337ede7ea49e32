// The finish of the escape climb with its gate: a finish line (game/modes/shared/finish_line.h)
// whose trigger reaches either side of a gate. The gate stands open when the scene starts, opens
// for whoever comes into the trigger and shuts behind them once nobody is left in it, so that a
// finisher is closed in on the far side while the next runner can still come through.
#pragma once

#include "engine/core/object.h"
#include "game/modes/shared/finish_line.h"

namespace vorrel {
class GameObject;
}

namespace Kavo::Game {

class Endline9Logic final : public FinishLine {
public:
    /// The gate.
    vorrel::Weak<vorrel::GameObject> wall;

    void OnStart() override;
    void OnTriggerEnter(vorrel::Collider& other) override;
    void OnTriggerExit(vorrel::Collider& other) override;

private:
    /// Characters in the trigger now.
    int inside = 0;
};

}  // namespace Kavo::Game
