// Binds the text widget on its object to a text key: shows the key's text in the current language
// and again whenever the language changes. With sortLabel it shrinks the font, one size at a time,
// until the text fits the width the widget had at start (never below MinimumFontSize).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Kavo::Game {

class LabelLocal : public vorrel::Component {
public:
    /// The smallest size the shrinking goes down to: a label too narrow for its text at this size
    /// (a width of zero, say) stays at it instead of shrinking for ever.
    static constexpr int MinimumFontSize = 1;

    /// The text key; an empty key leaves the widget's own text.
    std::string key;
    /// Shrink the font until the text fits.
    bool sortLabel = false;

    void OnStart() override;
    void OnDestroy() override;

    /// Shows the key's text (before the first frame: nothing, the first frame does it).
    void OnLocalize();
    /// Empties the key and the widget's text.
    void OnClearLabel();

    /// The font size the widget had at start.
    int DefaultFontSize() const { return defaultFrontSize; }

private:
    bool TooWide() const;

    vorrel::Text* label = nullptr;
    int defaultFrontSize = 0;
    float labelWidth = 0;
};

}  // namespace Kavo::Game
