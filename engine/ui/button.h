// A button: click listeners and an interactable flag. Click() presses it as a person would, so
// it does nothing while the button is not interactable or not active and enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/listeners.h"

namespace vorrel {

class Button : public Component {
public:
    bool interactable = true;
    Listeners<> onClick;

    /// Whether a press would reach the listeners now.
    bool CanClick() const { return interactable && IsActiveAndEnabled(); }
    /// Presses the button; returns whether the press was taken.
    bool Click();
};

}  // namespace vorrel
