// The skin store page of the home scene: browse the skins, preview one on the home screen's
// player model (PlayerShowUIController), equip an unlocked skin, unlock a locked one for coins,
// and earn coins by watching a rewarded video.
#pragma once

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"

namespace Kavo::Game {

class StoreUIController : public vorrel::Component {
public:
    static constexpr int UnlockPrice = 100;
    static constexpr int RewardCoins = 25;
    /// The right-hand column on screens twice as wide as high, or narrower than this.
    static constexpr float NarrowScreenRatio = 1.51f;
    static constexpr float RightColumnScale = 0.8f;
    static constexpr float RightColumnShift = 85;

    static vorrel::ContextStatic<StoreUIController*> mInstance;

    vorrel::Button* equipBtn = nullptr;
    vorrel::Button* unlockBtn = nullptr;
    vorrel::GameObject* mainNode = nullptr;
    vorrel::GameObject* storeNode = nullptr;
    vorrel::Button* enterStoreBtn = nullptr;
    vorrel::Button* backMainBtn = nullptr;
    /// Parent of the tiles.
    vorrel::Transform* skinItemNode = nullptr;
    /// The tile template; its root carries a SkinUIItem.
    vorrel::ObjectTemplate skinItemObj;
    /// The reward-earned panel.
    vorrel::GameObject* videoSuccessObj = nullptr;
    vorrel::Button* closeRewardBtn = nullptr;
    vorrel::Button* rewardBtn = nullptr;
    vorrel::Button* rewardBtn_1 = nullptr;
    vorrel::Text* coinText = nullptr;
    vorrel::RectBox* storeRightNode = nullptr;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// Fits the right-hand column on very wide and on narrow screens; once.
    void FixForNonStandardScreen();

    // What the buttons do.
    void EnterStore();
    void BackMain();
    void EquipSkin();
    /// Unlocks and equips the selected skin when the balance covers the price.
    void UnlockSkin();
    void ShowRewardedVideo();
    /// Closes the reward panel and pays the reward; nothing while the panel is not shown.
    void CloseReward();

    /// The skin selected in the store.
    int ChooseIndex() const { return chooseIndex; }

private:
    void OnChooseSkin(int skin);
    void OnRewardVideoSuccess();
    void RefreshCoinText();
    void Bind(vorrel::Button* button, void (StoreUIController::*action)());

    int chooseIndex = 1;
    bool firstEnter = true;
    bool hasFixedScreen = false;
};

}  // namespace Kavo::Game
