// A traffic light beside the Puppets field: a red and a green lamp.
#pragma once

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Kavo::Game {

class TrafficLight : public vorrel::Component {
public:
    static vorrel::ContextStatic<TrafficLight*> instance;

    vorrel::Weak<vorrel::GameObject> RedLight;
    vorrel::Weak<vorrel::GameObject> GreenLight;

    /// Shows the green lamp and hides the red one; the duration is not used.
    void TriggerGreen(float Second);
    /// Leaves the lamps as they are.
    void TriggerRed(float Second);

    void OnCreate() override;
    void OnDisable() override;
};

}  // namespace Kavo::Game
