// A text input field: its text, an optional limit on its length in characters, and listeners
// for every change and for the end of editing. Type() and Submit() let a bot use it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/listeners.h"

namespace vorrel {

class InputField : public Component {
public:
    bool interactable = true;
    /// Longest text in characters (code points); 0 means no limit.
    int characterLimit = 0;
    Listeners<const std::string&> onValueChanged;
    Listeners<const std::string&> onEndEdit;

    const std::string& Text() const { return text; }
    /// Replaces the text (cut to the limit), telling the change listeners when it changed.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    /// Appends typed characters, as far as the limit allows; does nothing when not usable.
    bool Type(std::string_view typed);
    /// Ends editing: the end-of-editing listeners get the text.
    bool Submit();
    bool CanEdit() const { return interactable && IsActiveAndEnabled(); }

private:
    std::string Limited(std::string_view value) const;
    std::string text;
};

}  // namespace vorrel
