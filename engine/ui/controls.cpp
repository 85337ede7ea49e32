/*
 * Carries out presses and edits of the basic controls. Click, Type and Submit return false on an
 * unusable widget, while the setters skip that check. A new value is stored before its listeners
 * run, so a callback reads the new state.
 */
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/utf8.h"

namespace vorrel {

bool Button::Click() {
    if (!CanClick()) return false;
    onClick.Invoke();
    return true;
}

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    isOn = value;
    onValueChanged.Invoke(isOn);
}

bool Toggle::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    SetIsOn(!isOn);
    return true;
}

std::string InputField::Limited(std::string_view value) const {
    std::string s(value);
    if (characterLimit > 0) s.resize(Utf8PrefixLength(s, static_cast<size_t>(characterLimit)));
    return s;
}

void InputField::SetTextWithoutNotify(std::string_view value) { text = Limited(value); }

void InputField::SetText(std::string_view value) {
    std::string next = Limited(value);
    if (next == text) return;
    text = std::move(next);
    onValueChanged.Invoke(text);
}

bool InputField::Type(std::string_view typed) {
    if (!CanEdit()) return false;
    // The limit applies to the joined text: with limit 5, "abcd" plus "xyz" gives "abcdx".
    SetText(text + std::string(typed));
    return true;
}

bool InputField::Submit() {
    if (!CanEdit()) return false;
    onEndEdit.Invoke(text);
    return true;
}

}  // namespace vorrel
