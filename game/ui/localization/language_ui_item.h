// One entry of the language panel: tapping it switches the interface to its language; its mark
// shows while its language is the stored one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/ui/localization/localize.h"

namespace Kavo::Game {

class LanguageUIItem : public vorrel::Component {
public:
    /// The language of this entry.
    Localize localizeIndex = Localize::English;
    /// The selection mark.
    vorrel::GameObject* chooseObj = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    /// What a tap does: switch to this entry's language unless it is the stored one already.
    void OnChoose();

private:
    void RefreshMark();

    vorrel::Weak<vorrel::Button> chooseBtn;
    int clickListener = 0;
};

}  // namespace Kavo::Game
