/*
 * Records the widget's width and font size at start, before the first text is set, then joins
 * LanguageSetting's list, whose refresh calls OnLocalize until OnDestroy takes the label off it.
 */
#include "game/ui/localization/label_local.h"

#include "engine/log/log.h"
#include "game/ui/localization/language_setting.h"

namespace Kavo::Game {

void LabelLocal::OnStart() {
    label = Get<vorrel::Text>();
    if (label) {
        labelWidth = label->BoxWidth();
        defaultFrontSize = label->fontSize;
    }
    LanguageSetting::AddLabelLocal(this);
    OnLocalize();
}

void LabelLocal::OnDestroy() { LanguageSetting::RemoveLabelLocal(this); }

bool LabelLocal::TooWide() const { return labelWidth < label->PreferredWidth(); }

void LabelLocal::OnLocalize() {
    if (!label) return;
    if (!key.empty()) label->SetText(LanguageSetting::GetString(key));
    if (!sortLabel) return;
    // Each pass restarts from the size kept at start, so a short text following a long one gets
    // its full size back.
    label->fontSize = defaultFrontSize;
    if (!TooWide()) return;
    vorrel::LogError("@@Label过短 Fix长度_" + key);
    while (TooWide() && label->fontSize > MinimumFontSize) {
        --label->fontSize;
        vorrel::LogError("Fix_" + key + "_" + std::to_string(label->fontSize));
    }
}

void LabelLocal::OnClearLabel() {
    key.clear();
    if (vorrel::Text* text = label ? label : Get<vorrel::Text>()) text->SetText("");
}

}  // namespace Kavo::Game
