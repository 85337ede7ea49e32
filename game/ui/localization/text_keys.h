// The keys of the texts the game looks up in the language tables. Code and scene content name a
// key through these constants, so that one list says which keys every table must hold; a new text
// gets its key here and a translation in every assets/Language/<Name>.json.
#pragma once

#include <string>
#include <vector>

namespace Kavo::Game::TextKeys {

// X(constant, key)
#define VORREL_FIXED_TEXT_KEYS(X)                             \
    /* Home screen: the tournament and room-escape tabs */    \
    X(KnockoutTitle, "Day_Knockout_Detail")                   \
    X(KnockoutDetail, "KnockOut_Detail")                      \
    X(RoomEscapeTitle, "Mode_3_Name")                         \
    X(RoomEscapeDetail, "Room_Escape_Detail")                 \
    /* Tug of war scores, {0} = percent */                    \
    X(TugofWarYou, "TugofWar_You")                            \
    X(TugofWarOpponent, "TugofWar_Opponent")                  \
    /* Pinball window and chat announcements */               \
    X(PinballBet, "Pinball_Bet")                              \
    X(PinballBetRemaining, "Pinball_Bet_Remaining")           \
    X(PinballBetCountdown, "Pinball_Bet_Countdown")           \
    X(PinballBetCountdownResult, "Pinball_Bet_Countdown_Result") \
    X(PinballBetWon, "Pinball_Bet_Won")                       \
    X(PinballBetLost, "Pinball_Bet_Lost")                     \
    /* Home screen labels */                                  \
    X(HomePlay, "Home_Play")                                  \
    X(HomeMatching, "Home_Matching")                          \
    X(HomeNickname, "Home_Nickname")                          \
    X(HomeTabKnockout, "Home_Tab_Knockout")                   \
    X(HomeTabPickMode, "Home_Tab_Pick_Mode")                  \
    X(HomeStore, "Home_Store")                                \
    X(HomeLanguage, "Home_Language")                          \
    X(HomePrivacy, "Home_Privacy")                            \
    /* Language panel; Language_Name is each table's own name */ \
    X(LanguageTitle, "Language_Title")                        \
    X(LanguageName, "Language_Name")                          \
    /* Buttons used on several pages */                       \
    X(CommonCancel, "Common_Cancel")                          \
    X(CommonClose, "Common_Close")                            \
    X(CommonBack, "Common_Back")                              \
    X(CommonYes, "Common_Yes")                                \
    X(CommonNo, "Common_No")                                  \
    /* Privacy panel */                                       \
    X(GdprTitle, "GDPR_Title")                                \
    X(GdprText, "GDPR_Text")                                  \
    X(GdprAcceptToggle, "GDPR_Accept_Toggle")                 \
    X(GdprPrivacyPolicy, "GDPR_Privacy_Policy")               \
    X(GdprTermsOfUse, "GDPR_Terms_Of_Use")                    \
    X(GdprAccept, "GDPR_Accept")                              \
    X(GdprMyData, "GDPR_My_Data")                             \
    X(GdprAnalyticsData, "GDPR_Analytics_Data")               \
    X(GdprGameData, "GDPR_Game_Data")                         \
    X(GdprDeleteConfirm, "GDPR_Delete_Confirm")               \
    X(GdprDelete, "GDPR_Delete")                              \
    /* Skin store */                                          \
    X(StoreTitle, "Store_Title")                              \
    X(StoreEquip, "Store_Equip")                              \
    X(StoreEquipped, "Store_Equipped")                        \
    X(StoreUnlock, "Store_Unlock")                            \
    X(StoreWatchVideo, "Store_Watch_Video")                   \
    X(StoreRewardTitle, "Store_Reward_Title")                 \
    X(StoreRewardText, "Store_Reward_Text")                   \
    X(StoreRewardCollect, "Store_Reward_Collect")             \
    /* Mode HUD windows */                                    \
    X(WindowWaitPlayers, "Window_Wait_Players")               \
    X(WindowPlayers, "Window_Players")                        \
    X(WindowTimeLeft, "Window_Time_Left")                     \
    X(WindowBackConfirm, "Window_Back_Confirm")               \
    X(WindowWin, "Window_Win")                                \
    X(WindowFail, "Window_Fail")                              \
    X(WindowBackHome, "Window_Back_Home")                     \
    X(WindowDisconnect, "Window_Disconnect")                  \
    X(WindowJump, "Window_Jump")                              \
    X(WindowAttack, "Window_Attack")                          \
    X(WindowShoot, "Window_Shoot")                            \
    X(WindowFlashlight, "Window_Flashlight")                  \
    /* Knockout tournament banner */                          \
    X(KnockoutNextRound, "Knockout_Next_Round")               \
    /* Chat */                                                \
    X(ChatPlaceholder, "Chat_Placeholder")                    \
    X(ChatSend, "Chat_Send")

#define VORREL_DECLARE_TEXT_KEY(name, key) inline constexpr const char* name = key;
VORREL_FIXED_TEXT_KEYS(VORREL_DECLARE_TEXT_KEY)
#undef VORREL_DECLARE_TEXT_KEY

/// Numbered modes run from 1 to 12 (their GameMode values).
inline constexpr int FirstNumberedMode = 1;
inline constexpr int LastNumberedMode = 12;
/// The title key of a numbered mode: "Day_" + number.
std::string ModeTitle(int gameMode);
/// The description key of a numbered mode: "Day_{0}_Detail" with the number in place of {0}.
std::string ModeDetail(int gameMode);

/// Every key the game looks up: the fixed ones and the titles and descriptions of the numbered modes.
const std::vector<std::string>& All();

}  // namespace Kavo::Game::TextKeys
