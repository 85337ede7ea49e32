// One tile of the skin store: the skin's picture, a selection frame, and marks for an unlocked
// and an equipped skin. Tapping it tells the store and the other tiles which skin was chosen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Kavo::Game {

class SkinUIItem : public vorrel::Component {
public:
    /// Where the tile pictures are: "UITexture/" + skin number.
    static constexpr const char* SkinSpritePrefix = "UITexture/";
    static constexpr const char* SelectedBackground = "UITexture/NewUI/Shop_sheet_hero_s";
    static constexpr const char* NormalBackground = "UITexture/NewUI/Shop_sheet_hero_n";

    int skinIndex = 0;
    vorrel::GameObject* chooseObj = nullptr;
    vorrel::Image* skinImage = nullptr;
    /// Shown while the skin is unlocked.
    vorrel::GameObject* unlockObj = nullptr;
    /// Shown while the skin is equipped.
    vorrel::GameObject* equipObj = nullptr;
    vorrel::Button* chooseBtn = nullptr;
    vorrel::Image* bgImage = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    /// Makes this the tile of skin `setIndex`.
    void InitSkinInfo(int setIndex);
    /// Shows the unlocked and equipped marks as the player data says now.
    void UpdateItemInfo();

private:
    void OnSkinChosen(int chosen);
    void Choose();

    vorrel::Weak<vorrel::Button> boundButton;
    int clickListener = 0;
};

}  // namespace Kavo::Game
