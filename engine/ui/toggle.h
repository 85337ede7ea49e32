// A toggle: an on/off value with change listeners. Click() flips it as a person would.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/listeners.h"

namespace vorrel {

class Toggle : public Component {
public:
    bool interactable = true;
    Listeners<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    /// Changes the value; listeners hear of a change only.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn = value; }
    /// Flips the value when interactable, active and enabled; returns whether it flipped.
    bool Click();

private:
    bool isOn = false;
};

}  // namespace vorrel
