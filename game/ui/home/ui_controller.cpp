/*
 * Runs the home screen: it connects widgets to handlers, stores the player's choices through
 * MGUserDataController and passes the chosen mode and the match request to the lobby. OnCreate
 * fills the nickname and starts the waiting dots; OnStart binds the buttons, sets up the privacy
 * panel and selects the knockout entry. Mode changes go through SelectEntry, which keeps picture,
 * texts and lobby in step, and skin changes go through the store before they are shown. Widgets
 * are optional: a missing one is skipped.
 */
#include "game/ui/home/ui_controller.h"

#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/tween/widget_tweens.h"
#include "game/network/lobby_manager.h"
#include "game/ui/home/player_show_ui_controller.h"
#include "game/ui/localization/text_keys.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

using NetworkLobby::LobbyManager;

vorrel::ContextStatic<UIController*> UIController::mInstance;
vorrel::ContextStatic<HomeSettings> UIController::Settings;

namespace {

// Used both to bind the delayed call and to schedule it.
constexpr const char* kShowCancelButton = "ShowCancelButton";
constexpr const char* kKnockoutPicture = "UITexture/Knockout_Level_1";
constexpr const char* kRoomEscapePicture = "UITexture/Level_7";
// Positions in modechooses, so the marks must be listed in this order.
constexpr int kKnockoutTab = 0, kRoomEscapeTab = 1, kPickModeTab = 2;
/// Finished games after which the store review may be asked for.
constexpr int kGamesBeforeReview = 2;

void LogHandler(const char* name) { vorrel::LogError(std::string("@@@meta gameplay : ") + name); }

void SetShown(const vorrel::Weak<vorrel::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The key is set first, because OnLocalize takes no argument and has to find the new key on the
// label.
void ShowKey(const vorrel::Weak<LabelLocal>& label, const std::string& key) {
    if (!label) return;
    label->key = key;
    label->OnLocalize();
}

// Mode 3, for example, gives "UITexture/Level_3".
std::string ModePicture(int gameMode) { return "UITexture/Level_" + std::to_string(gameMode); }

}  // namespace

void UIController::OnCreate() {
    mInstance = this;
    BindCall(kShowCancelButton, [this] { ShowCancelButton(); });
    if (nickNameInput) {
        nickNameInput->SetText(MGUserDataController::GetNickName());
        // The listener holds a weak reference, so an edit that ends after this controller is gone
        // is ignored.
        nickNameInput->onEndEdit.Add([self = vorrel::Weak<UIController>(this)](const std::string& text) {
            if (UIController* controller = self.Get()) controller->InputEndEditNickname(text);
        });
    }
    // Loops without end, so the handle is kept for OnDestroy to stop it.
    if (matchPointText)
        matchPointTween =
            vorrel::TypeText(*matchPointText, "...", MatchPointTypeSeconds).SetEase(vorrel::Ease::Linear).SetLoops(-1);
}

void UIController::OnStart() {
    // Connects a button to a member function. An unset button is skipped, and the weak reference
    // turns a click after the controller's destruction into nothing.
    auto bind = [self = vorrel::Weak<UIController>(this)](const vorrel::Weak<vorrel::Button>& button,
                                                           void (UIController::*handler)()) {
        if (!button) return;
        button->onClick.Add([self, handler] {
            if (UIController* controller = self.Get()) (controller->*handler)();
        });
    };
    bind(modeLeft, &UIController::OnPreviousMode);
    bind(modeRight, &UIController::OnNextMode);
    bind(playBtn, &UIController::OnPlay);
    bind(cancelBtn, &UIController::OnCancel);
    bind(leftSkinBtn, &UIController::OnPreviousSkin);
    bind(rightSkinBtn, &UIController::OnNextSkin);
    // The language buttons hold only the panel they show or hide and work without the controller.
    if (languageBtn) languageBtn->onClick.Add([node = languageNode] { SetShown(node, true); });
    if (closeLanguageBtn) closeLanguageBtn->onClick.Add([node = languageNode] { SetShown(node, false); });
    ShowSkin();

    // The privacy panel opens by itself only while acceptance is not stored.
    SetShown(gdprNode, !MGUserDataController::GetAcceptGDPRStatus());
    // Runs before the toggle gets its listener: turning the toggle off afterwards could reach
    // ToggleValueChangedAccept and overwrite a stored acceptance with false.
    SetUpPrivacyPanel();
    bind(gdprBtn, &UIController::ReopenGDPR);
    if (toggleAccept)
        toggleAccept->onValueChanged.Add([self = vorrel::Weak<UIController>(this)](bool isOn) {
            if (UIController* controller = self.Get()) controller->ToggleValueChangedAccept(isOn);
        });
    bind(buttonPrivacy, &UIController::ButtonClickPrivacy);
    bind(buttonTermsOfUse, &UIController::ButtonClickTermsOfUse);
    bind(buttonAccept, &UIController::ButtonClickAccept);
    bind(buttonData, &UIController::ButtonClickData);
    bind(buttonCheckAnalyticsData, &UIController::ButtonClickCheckAnalyticsData);
    bind(buttonCheckGameData, &UIController::ButtonClickCheckGameData);
    bind(buttonCloseData, &UIController::ButtonClickCloseData);
    bind(buttonDeleteData, &UIController::ButtonClickDeleteData);
    bind(buttonCancelDelete, &UIController::ButtonClickCancelDelete);

    bind(mode_1_btn, &UIController::OnKnockoutTab);
    bind(mode_2_btn, &UIController::OnRoomEscapeTab);
    bind(mode_3_btn, &UIController::OnPickModeTab);
    // The review prompt itself waits for a later moment.
    if (!MGUserDataController::HasInAppReviews() && MGUserDataController::GetGameFinishCount() >= kGamesBeforeReview)
        MGUserDataController::SetInAppReviews();
    // Gives the screen and the lobby the same starting mode; the lobby's own default is Puppets.
    OnKnockoutTab();
}

void UIController::OnDestroy() {
    matchPointTween.Kill();
    if (mInstance == this) mInstance = nullptr;
}

void UIController::OnEnterGame() {
    SetShown(matchingNode, false);
    SetShown(homeNode, false);
}

void UIController::InputEndEditNickname(const std::string& text) {
    LogHandler("InputEndEditNickname");
    MGUserDataController::SetNickName(text);
    // Read back from the store, so the field shows the name that was kept, not merely the one
    // typed.
    if (nickNameInput) nickNameInput->SetText(MGUserDataController::GetNickName());
}

// ---- the mode entries ----

void UIController::SelectEntry(int tab, GameMode mode, const std::string& titleKey, const std::string& detailKey,
                               const std::string& picture, bool arrows) {
    // Clearing every mark first leaves at most one lit. A tab beyond the end of the list lights
    // none, but the mode is still selected. Without a live lobby only the display changes.
    for (const auto& mark : modechooses) SetShown(mark, false);
    if (tab < static_cast<int>(modechooses.size())) SetShown(modechooses[static_cast<size_t>(tab)], true);
    if (LobbyManager::mInstance) LobbyManager::mInstance->OnSetGameMode(mode);
    ShowKey(modeIndex, titleKey);
    ShowKey(modeDetail, detailKey);
    if (modeImage) modeImage->sprite = vorrel::Resources::Load<vorrel::Sprite>(picture);
    if (modeLeft) modeLeft->gameObject().SetActive(arrows);
    if (modeRight) modeRight->gameObject().SetActive(arrows);
}

void UIController::OnKnockoutTab() {
    SelectEntry(kKnockoutTab, GameMode::Knockout, TextKeys::KnockoutTitle, TextKeys::KnockoutDetail, kKnockoutPicture,
                false);
}

void UIController::OnRoomEscapeTab() {
    SelectEntry(kRoomEscapeTab, GameMode::HideAndSeek, TextKeys::RoomEscapeTitle, TextKeys::RoomEscapeDetail,
                kRoomEscapePicture, false);
}

// gameModeIndex is not reset by the other tabs, so returning here shows the numbered mode last
// browsed.
void UIController::OnPickModeTab() { ShowNumberedMode(); }

void UIController::ShowNumberedMode() {
    SelectEntry(kPickModeTab, static_cast<GameMode>(gameModeIndex), TextKeys::ModeTitle(gameModeIndex),
                TextKeys::ModeDetail(gameModeIndex), ModePicture(gameModeIndex), true);
}

// Wraps around: going back from the first numbered mode leads to the last, and OnNextMode does the
// reverse.
void UIController::OnPreviousMode() {
    gameModeIndex = gameModeIndex == TextKeys::FirstNumberedMode ? TextKeys::LastNumberedMode : gameModeIndex - 1;
    ShowNumberedMode();
}

void UIController::OnNextMode() {
    gameModeIndex = gameModeIndex == TextKeys::LastNumberedMode ? TextKeys::FirstNumberedMode : gameModeIndex + 1;
    ShowNumberedMode();
}

// ---- skins ----

void UIController::OnPreviousSkin() {
    // Skin numbers run from 1 to MAX_SKIN_COUNT, and stepping back from 1 wraps to the highest.
    nowSkinIndex = nowSkinIndex == 1 ? MGUserDataController::MAX_SKIN_COUNT : nowSkinIndex - 1;
    EquipBrowsedSkin();
}

void UIController::OnNextSkin() {
    nowSkinIndex = nowSkinIndex == MGUserDataController::MAX_SKIN_COUNT ? 1 : nowSkinIndex + 1;
    EquipBrowsedSkin();
}

void UIController::EquipBrowsedSkin() {
    // Browsing equips, locked or not: the model on the home screen is the one that plays.
    MGUserDataController::SetEquipedSkinID(nowSkinIndex);
    // Must follow the store call, since ShowSkin and the model controller both read the equipped
    // number from the store.
    ShowSkin();
}

// Sets both indices from the store, so the next arrow press steps from the skin that is really
// equipped.
void UIController::ShowSkin() {
    skinIndex = nowSkinIndex = MGUserDataController::GetEquipedSkinID();
    if (PlayerShowUIController::mInstance) PlayerShowUIController::mInstance->SkinInit();
}

// ---- matching ----

void UIController::OnPlay() {
    // Cancel is hidden at the start of each match and appears only after CancelButtonDelay.
    if (cancelBtn) cancelBtn->gameObject().SetActive(false);
    SetShown(matchingNode, true);
    if (LobbyManager::mInstance) LobbyManager::mInstance->Match();
    CallLater(kShowCancelButton, CancelButtonDelay);
}

void UIController::ShowCancelButton() {
    if (cancelBtn) cancelBtn->gameObject().SetActive(true);
}

// Hides the waiting panel and has the lobby disconnect and drop its pending retries.
void UIController::OnCancel() {
    SetShown(matchingNode, false);
    if (cancelBtn) cancelBtn->gameObject().SetActive(false);
    if (LobbyManager::mInstance) LobbyManager::mInstance->CancelDisconnect();
}

// ---- the privacy panel ----

void UIController::SetAcceptUsable(bool usable) {
    if (buttonAccept) buttonAccept->interactable = usable;
}

// Starts with the box unticked, so Accept cannot be pressed until the player ticks it.
void UIController::SetUpPrivacyPanel() {
    if (toggleAccept) toggleAccept->SetIsOn(false);
    SetAcceptUsable(false);
}

void UIController::ReopenGDPR() {
    SetShown(gdprNode, true);
    if (toggleAccept) toggleAccept->SetIsOn(true);
    // Set directly, so the button is usable even if the toggle was already on and reports no
    // change.
    SetAcceptUsable(true);
}

// Consent is stored as soon as the box changes, in both directions; ButtonClickAccept only closes
// the panel.
void UIController::ToggleValueChangedAccept(bool isOn) {
    LogHandler("ToggleValueChangedAccept");
    SetAcceptUsable(isOn);
    MGUserDataController::SetAcceptGDPRStatus(isOn);
}

void UIController::ButtonClickPrivacy() {
    LogHandler("ButtonClickPrivacy");
    vorrel::Device::Current().OpenWebPage(Settings->privacyPolicyUrl);
}

void UIController::ButtonClickTermsOfUse() {
    LogHandler("ButtonClickTermsOfUse");
    vorrel::Device::Current().OpenWebPage(Settings->termsOfUseUrl);
}

void UIController::ButtonClickAccept() {
    LogHandler("ButtonClickAccept");
    SetShown(gdprNode, false);
}

// First step down the chain of panels: consent, data, game data. Each handler hides one panel and
// shows its neighbour.
void UIController::ButtonClickData() {
    LogHandler("ButtonClickData");
    SetShown(gdprNode, false);
    SetShown(gdprDataNode, true);
}

void UIController::ButtonClickCheckAnalyticsData() {
    LogHandler("ButtonClickCheckAnalyticsData");
    vorrel::Device::Current().RequestAnalyticsDataPage();
}

void UIController::ButtonClickCheckGameData() {
    LogHandler("ButtonClickCheckGameData");
    SetShown(gdprDataNode, false);
    SetShown(gdprGameDataNode, true);
}

void UIController::ButtonClickCloseData() {
    LogHandler("ButtonClickCloseData");
    SetShown(gdprNode, true);
    SetShown(gdprDataNode, false);
}

// Erases all stored preferences, not just the consent, then returns to the consent panel with the
// box unticked and Accept disabled, so the player has to agree afresh.
void UIController::ButtonClickDeleteData() {
    LogHandler("ButtonClickDeleteData");
    vorrel::Prefs::Current().DeleteAll();
    SetShown(gdprNode, true);
    SetShown(gdprGameDataNode, false);
    if (toggleAccept) toggleAccept->SetIsOn(false);
    SetAcceptUsable(false);
}

// Goes back one step to the data panel with nothing erased.
void UIController::ButtonClickCancelDelete() {
    LogHandler("ButtonClickCancelDelete");
    SetShown(gdprDataNode, true);
    SetShown(gdprGameDataNode, false);
}

}  // namespace Kavo::Game
