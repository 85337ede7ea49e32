/*
 * Runs the skin store page: switching between main and store page, selecting, unlocking and
 * equipping skins, and paying out video rewards. Tiles report a tap through the choose event,
 * which OnChooseSkin turns into a preview and the matching button. Player data is written first
 * and the update event sent afterwards, because the tiles read that data when they hear it. A
 * finished video only opens the reward panel; the coins are added when the panel is closed.
 */
#include "game/ui/store/store_ui_controller.h"

#include <string>

#include "engine/log/log.h"
#include "engine/render/display.h"
#include "game/common/event_center.h"
#include "game/ui/ads/ads_controller.h"
#include "game/ui/home/player_show_ui_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "game/ui/store/skin_ui_item.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

namespace {

constexpr EGameEvent kChooseSkin = EGameEvent::eGameEvent_ChooseSkinUIItem;
constexpr EGameEvent kUpdateSkins = EGameEvent::eGameEvent_UpdateSkinUIItem;
constexpr EGameEvent kRewardVideoSuccess = EGameEvent::eGameEvent_RewardVideoSuccess;

// Switches the widget's whole object, children included; a null widget is ignored, so a page may
// lack some of them.
void Show(vorrel::Component* widget, bool shown) {
    if (widget) widget->gameObject().SetActive(shown);
}
void Show(vorrel::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

vorrel::ContextStatic<StoreUIController*> StoreUIController::mInstance;

void StoreUIController::OnCreate() {
    mInstance = this;
    Bind(rewardBtn, &StoreUIController::ShowRewardedVideo);
    Bind(rewardBtn_1, &StoreUIController::ShowRewardedVideo);
    Bind(closeRewardBtn, &StoreUIController::CloseReward);
    Bind(enterStoreBtn, &StoreUIController::EnterStore);
    Bind(backMainBtn, &StoreUIController::BackMain);
    Bind(unlockBtn, &StoreUIController::UnlockSkin);
    Bind(equipBtn, &StoreUIController::EquipSkin);
    EventCenter::AddListener(kChooseSkin, Callback<int>(this, &StoreUIController::OnChooseSkin));
    EventCenter::AddListener(kRewardVideoSuccess, Callback<>(this, &StoreUIController::OnRewardVideoSuccess));
    FixForNonStandardScreen();
}

void StoreUIController::OnStart() { RefreshCoinText(); }

void StoreUIController::OnDestroy() {
    // Leaves the entry alone when a newer store has already taken it.
    if (mInstance == this) mInstance = nullptr;
    EventCenter::RemoveListenerIfListed(kChooseSkin, Callback<int>(this, &StoreUIController::OnChooseSkin));
    EventCenter::RemoveListenerIfListed(kRewardVideoSuccess, Callback<>(this, &StoreUIController::OnRewardVideoSuccess));
}

void StoreUIController::Bind(vorrel::Button* button, void (StoreUIController::*action)()) {
    if (!button) return;
    // The buttons may outlive the store; a press after it is gone does nothing.
    button->onClick.Add([store = vorrel::Weak<StoreUIController>(this), action] {
        if (StoreUIController* live = store.Get()) (live->*action)();
    });
}

void StoreUIController::FixForNonStandardScreen() {
    if (hasFixedScreen || !storeRightNode) return;
    const auto& display = Context().Service<vorrel::Display>();
    const float width = static_cast<float>(display.width);
    const float height = static_cast<float>(display.height);
    // Multiplied out, this is a width to height ratio of at least 2160 / 1080 = 2. A 2340 by 1080
    // screen passes, 1440 by 1080 is narrow (1080 * 1.51 = 1630.8), and 1920 by 1080 is neither
    // and stays untouched.
    const bool twiceAsWide = width * 1080 >= height * 2160;
    const bool narrow = height * NarrowScreenRatio > width;
    if (!twiceAsWide && !narrow) return;
    // Set only when the column is really changed, so a call on an ordinary screen does not use up
    // the one adjustment.
    hasFixedScreen = true;
    storeRightNode->SetScale({RightColumnScale, RightColumnScale, RightColumnScale});
    storeRightNode->SetOffsetMin({RightColumnShift, 0});
    storeRightNode->SetOffsetMax({RightColumnShift, 0});
}

void StoreUIController::EnterStore() {
    // Tiles are created on the first visit and kept; later visits only switch the pages, so the
    // last selection stays.
    if (firstEnter) {
        firstEnter = false;
        for (int skin = 1; skin <= MGUserDataController::MAX_SKIN_COUNT; ++skin) {
            vorrel::LogError("Init_Skin_" + std::to_string(skin));
            vorrel::GameObject* tile = skinItemObj.Instantiate(skinItemNode);
            if (SkinUIItem* item = tile ? tile->Get<SkinUIItem>() : nullptr) item->InitSkinInfo(skin);
        }
        // Nothing is selected yet.
        Show(equipBtn, false);
        Show(unlockBtn, false);
    }
    Show(mainNode, false);
    Show(storeNode, true);
}

void StoreUIController::BackMain() {
    if (PlayerShowUIController::mInstance) (*PlayerShowUIController::mInstance)->SkinInit();
    Show(mainNode, true);
    Show(storeNode, false);
}

// Reached from the event and directly from EquipSkin. It leaves at most one of the two buttons
// visible: unlock for a locked skin, equip for an unlocked one, neither for the equipped one.
void StoreUIController::OnChooseSkin(int skin) {
    if (PlayerShowUIController::mInstance) (*PlayerShowUIController::mInstance)->ChooseSkin(skin);
    chooseIndex = skin;
    if (MGUserDataController::SkinUnlock(skin)) {
        Show(unlockBtn, false);
        Show(equipBtn, skin != MGUserDataController::GetEquipedSkinID());
    } else {
        Show(equipBtn, false);
        Show(unlockBtn, true);
    }
}

void StoreUIController::EquipSkin() {
    MGUserDataController::SetEquipedSkinID(chooseIndex);
    EventCenter::Broadcast(kUpdateSkins);
    // Run again so that the equip button disappears, as the selected skin is now the equipped one.
    OnChooseSkin(chooseIndex);
}

void StoreUIController::UnlockSkin() {
    // A balance of exactly 100 is enough; with 99 only the coin text is refreshed.
    if (MGUserDataController::GetLocalCoin() >= UnlockPrice) {
        MGUserDataController::ExpendCoin(UnlockPrice);
        MGUserDataController::SetUnlockSkin(chooseIndex);
        // Must follow SetUnlockSkin, so that OnChooseSkin finds the skin unlocked and hides the
        // unlock button.
        EquipSkin();
    }
    RefreshCoinText();
}

void StoreUIController::ShowRewardedVideo() {
    if (AdsController::mInstance) (*AdsController::mInstance)->ShowRewardedVideo();
}

void StoreUIController::OnRewardVideoSuccess() { Show(videoSuccessObj, true); }

void StoreUIController::CloseReward() {
    // One panel, one payment: a close without a shown panel pays nothing.
    if (!videoSuccessObj || !videoSuccessObj->ActiveSelf()) return;
    // Hidden before the coins are added, so a second press fails the check above.
    Show(videoSuccessObj, false);
    MGUserDataController::AddCoin(RewardCoins);
    RefreshCoinText();
}

void StoreUIController::RefreshCoinText() {
    if (coinText) coinText->SetText(std::to_string(MGUserDataController::GetLocalCoin()));
}

}  // namespace Kavo::Game
