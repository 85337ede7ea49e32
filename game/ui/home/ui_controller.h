// The home screen: the nickname field, the choice among the knockout tournament, the room-escape
// mode (hide and seek) and one numbered mode, the skin shown on the player model, the play and
// cancel buttons of matchmaking with the matching overlay, the language panel and the privacy
// panel with its data pages. Matchmaking itself is the lobby's; the home screen only tells it
// which mode to look for and when to start or stop.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/game_mode.h"
#include "game/ui/localization/label_local.h"

namespace Kavo::Game {

/// Deployment settings of the home screen; set them before the screen's first frame.
struct HomeSettings {
    std::string privacyPolicyUrl = "https://vorrel.example/privacy-policy";
    std::string termsOfUseUrl = "https://vorrel.example/terms-of-use";
};

class UIController : public vorrel::Component {
public:
    /// Seconds after play before the cancel button shows.
    static constexpr float CancelButtonDelay = 15.0f;
    /// The matching overlay types its dots over this many seconds, again and again.
    static constexpr float MatchPointTypeSeconds = 1.5f;

    static vorrel::ContextStatic<UIController*> mInstance;
    static vorrel::ContextStatic<HomeSettings> Settings;

    // Widgets, set by the scene that lays the screen out.
    vorrel::Weak<vorrel::InputField> nickNameInput;
    vorrel::Weak<vorrel::GameObject> homeNode;
    vorrel::Weak<vorrel::Button> playBtn;
    vorrel::Weak<vorrel::Button> cancelBtn;
    vorrel::Weak<vorrel::GameObject> matchingNode;
    vorrel::Weak<vorrel::Text> matchPointText;
    vorrel::Weak<vorrel::Button> leftSkinBtn;
    vorrel::Weak<vorrel::Button> rightSkinBtn;
    /// The equipped skin number as last read.
    int skinIndex = 1;
    /// The skin number being browsed.
    int nowSkinIndex = 1;
    vorrel::Weak<vorrel::Button> modeLeft;
    vorrel::Weak<vorrel::Button> modeRight;
    /// Title and description labels of the chosen entry.
    vorrel::Weak<LabelLocal> modeIndex;
    vorrel::Weak<LabelLocal> modeDetail;
    /// The numbered mode being browsed, 1 to 12.
    int gameModeIndex = 1;
    /// Tabs: knockout, room escape, pick a mode.
    vorrel::Weak<vorrel::Button> mode_1_btn;
    vorrel::Weak<vorrel::Button> mode_2_btn;
    vorrel::Weak<vorrel::Button> mode_3_btn;
    /// Selection marks of the three tabs, in the order of the tabs.
    std::vector<vorrel::Weak<vorrel::GameObject>> modechooses;
    vorrel::Weak<vorrel::Image> modeImage;
    vorrel::Weak<vorrel::Button> languageBtn;
    vorrel::Weak<vorrel::GameObject> languageNode;
    vorrel::Weak<vorrel::Button> closeLanguageBtn;
    vorrel::Weak<vorrel::Button> gdprBtn;
    vorrel::Weak<vorrel::Toggle> toggleAccept;
    vorrel::Weak<vorrel::Button> buttonPrivacy;
    vorrel::Weak<vorrel::Button> buttonTermsOfUse;
    vorrel::Weak<vorrel::Button> buttonAccept;
    vorrel::Weak<vorrel::Button> buttonData;
    vorrel::Weak<vorrel::Button> buttonCheckAnalyticsData;
    vorrel::Weak<vorrel::Button> buttonCheckGameData;
    vorrel::Weak<vorrel::Button> buttonCloseData;
    vorrel::Weak<vorrel::Button> buttonDeleteData;
    vorrel::Weak<vorrel::Button> buttonCancelDelete;
    vorrel::Weak<vorrel::GameObject> gdprNode;
    vorrel::Weak<vorrel::GameObject> gdprDataNode;
    vorrel::Weak<vorrel::GameObject> gdprGameDataNode;

    /// A room was joined: hides the matching overlay and the home page.
    void OnEnterGame();

    // What the controls do.
    void InputEndEditNickname(const std::string& text);
    void OnKnockoutTab();
    void OnRoomEscapeTab();
    void OnPickModeTab();
    void OnPreviousMode();
    void OnNextMode();
    void OnPreviousSkin();
    void OnNextSkin();
    void OnPlay();
    void OnCancel();
    void ShowCancelButton();
    void ReopenGDPR();
    void ToggleValueChangedAccept(bool isOn);
    void ButtonClickPrivacy();
    void ButtonClickTermsOfUse();
    void ButtonClickAccept();
    void ButtonClickData();
    void ButtonClickCheckAnalyticsData();
    void ButtonClickCheckGameData();
    void ButtonClickCloseData();
    void ButtonClickDeleteData();
    void ButtonClickCancelDelete();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    /// Marks the tab `tab` (0 to 2), tells the lobby the mode and shows the entry's texts and picture.
    void SelectEntry(int tab, GameMode mode, const std::string& titleKey, const std::string& detailKey,
                     const std::string& picture, bool arrows);
    void ShowNumberedMode();
    /// Stores the browsed skin as equipped and shows it.
    void EquipBrowsedSkin();
    void ShowSkin();
    void SetUpPrivacyPanel();
    void SetAcceptUsable(bool usable);

    vorrel::Tween matchPointTween;
};

}  // namespace Kavo::Game
