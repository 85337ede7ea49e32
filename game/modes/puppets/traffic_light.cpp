/*
 * Switches the lamps and registers the light in instance on creation; disabling it clears the slot
 * only if it still holds this light.
 */
#include "game/modes/puppets/traffic_light.h"

namespace Kavo::Game {

vorrel::ContextStatic<TrafficLight*> TrafficLight::instance;

void TrafficLight::OnCreate() { instance = this; }

void TrafficLight::OnDisable() {
    if (instance == this) instance = nullptr;
}

void TrafficLight::TriggerGreen(float) {
    if (GreenLight) GreenLight->SetActive(true);
    if (RedLight) RedLight->SetActive(false);
}

void TrafficLight::TriggerRed(float) {}

}  // namespace Kavo::Game
