/*
 * Turns the active round manager's state into the window's hint, countdown, time and player count,
 * polled afresh on each update. Clicks, results and lost connections arrive outside that loop. Two
 * flags link those paths: resultShown lets only the first result through, and
 * isKnockoutResultShowed both stops a second report to the tournament and keeps the disconnect
 * panel closed. Nothing here resets either flag, so they last as long as the window. Widgets are
 * weak references tested before use, so a layout may omit some.
 */
#include "game/ui/hud/mode_window.h"

#include <fmt/format.h>

#include "engine/core/context.h"
#include "game/character/joystick_input.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/mode_round_settings.h"
#include "game/core/net_property_extensions.h"
#include "game/core/property_keys.h"
#include "game/core/round_lifecycle.h"
#include "game/ui/ads/ads_controller.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::Text;
using vorrel::Weak;

namespace {

constexpr const char* kHomeScene = "Main";

/// Formats into the text's own buffer, so the per-frame texts allocate nothing, and only when
/// the numbers differ from those it was last made of.
template <class... Ints>
std::string_view Format(NumberText& text, fmt::format_string<Ints...> pattern, Ints... numbers) {
    static_assert(sizeof...(Ints) >= 1 && sizeof...(Ints) <= 2);
    // With one number the second slot is 0. The pattern is not part of the key, so a NumberText
    // must keep to one pattern; both countdowns share countDownText because both use "{}".
    const std::array<int, 2> key{numbers...};
    // Without the made flag, a first value of 0 would equal the zeroed numbers and return a view
    // of length 0 instead of "0".
    if (!text.made || key != text.numbers) {
        // At most 32 characters are written and result.out stops where writing stopped, so the
        // size never passes the buffer. No terminator is added; the text is only valid together
        // with its size.
        auto result = fmt::format_to_n(text.buffer, sizeof text.buffer, pattern, static_cast<Ints>(numbers)...);
        text.size = static_cast<size_t>(result.out - text.buffer);
        text.numbers = key;
        text.made = true;
    }
    // The view points into the caller's NumberText and changes with the next Format on it.
    return {text.buffer, text.size};
}

int RoomInt(const char* key) {
    return Client::Net::Extension::NetPropertyExtensions::GetRoomProperty<int>(vorrel::net::Net().CurrentRoom(), key);
}

}  // namespace

void SetShown(const Weak<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetTextIfChanged(const Weak<Text>& text, std::string_view value) {
    if (text && text->text != value) text->SetText(value);
}

void ModeWindow::OnCreate() {
    Publish(true);
    // The name must match the one OnJumpPressed gives to CallLater.
    BindCall("OnJumpUp", [this] { OnJumpUp(); });
}

void ModeWindow::OnStart() {
    if (backHomeBtn) backHomeBtn->onClick.Add([this] { SetShown(comfirmBackNode, true); });
    if (yesBackBtn) yesBackBtn->onClick.Add([this] { OnBackHome(); });
    if (noBackBtn) noBackBtn->onClick.Add([this] { SetShown(comfirmBackNode, false); });
    if (resultQuitBtn) resultQuitBtn->onClick.Add([this] { OnBackHome(); });
    if (disconnectBackBtn)
        disconnectBackBtn->onClick.Add([this] {
            // OnBackHome hides the result and game nodes but not this panel, so it is hidden here.
            SetShown(disconnectNode, false);
            OnBackHome();
        });
}

void ModeWindow::OnDestroy() {
    // ModeWindowOf clears the static instance only if it still points to this window, so a newer
    // window's registration survives.
    Publish(false);
    // A jump held while the scene changes must not carry over into the next one.
    JoystickInput::isJump = false;
}

bool ModeWindow::ReadModeState(RoundState& state) const {
    const RoundLifecycle* manager = RoundLifecycle::Active;
    // A manager of another mode counts as none: state stays untouched and OnUpdate leaves the
    // texts alone.
    if (!manager || manager->Mode() != traits.mode) return false;
    state = manager->CurState();
    return true;
}

void ModeWindow::OnUpdate() {
    RoundState state;
    if (ReadModeState(state)) ShowRoundTexts(state);
}

void ModeWindow::ShowRoundTexts(RoundState state) {
    using Keys = Client::Net::Extension::RoomPropertyType;
    // Stands before the switch so that any state other than waiting hides the hint.
    SetShown(waitRoomTips, state == RoundState::WaitForPersons);
    switch (state) {
        case RoundState::WaitForPersons:
            SetTextIfChanged(countDownTime, "");
            SetShown(leftTimeNode, false);
            WriteSurvivors();
            break;
        case RoundState::EnterArenaCountdown:
            SetTextIfChanged(countDownTime, Format(countDownText, "{}", RoomInt(Keys::EnterArenaCountdown)));
            SetShown(leftTimeNode, false);
            WriteSurvivors();
            break;
        case RoundState::RoundStartCountdown:
            SetTextIfChanged(countDownTime, Format(countDownText, "{}", RoomInt(Keys::RoundStartCountdown)));
            WriteSurvivors();
            break;
        case RoundState::RoundRunning: {
            SetTextIfChanged(countDownTime, "");
            if (traits.runningTime != RunningTimeView::Nothing) SetShown(leftTimeNode, true);
            // In seconds: 125 gives 125 / 60 = 2 and 125 % 60 = 5, written "02:05".
            int remaining = RoomInt(Keys::GameRunningTime);
            // At 0 the last text stays.
            if (traits.runningTime == RunningTimeView::PanelAndText && remaining > 0)
                SetTextIfChanged(leftTime, Format(leftTimeText, "{:02}:{:02}", remaining / 60, remaining % 60));
            if (traits.survivorsWhileRunning) WriteSurvivors();
            break;
        }
        case RoundState::RoundOver:
            SetTextIfChanged(countDownTime, "");
            SetShown(leftTimeNode, false);
            break;
        default:
            break;
    }
}

void ModeWindow::WriteSurvivors() {
    // Without a GameManager the count reads 0 over the capacity.
    const int players = GameManager::Instance ? GameManager::Instance->GetPlayersCount() : 0;
    SetTextIfChanged(survivorNum,
                     Format(survivorText, "{}/{}", players, int{GameUtil::MaxPlayersPerRoom()}));
}

bool ModeWindow::PassResultToTournament(bool isWin) {
    KnockoutModeManager* tournament = KnockoutModeManager::Instance;
    // False sends ShowResult on to the panel. The flag below stays unset here, so a later
    // disconnect can still show its panel.
    if (!tournament || tournament->IsLastRound()) return false;
    if (!isKnockoutResultShowed) {
        if (isWin)
            tournament->EnterNextRound();
        else
            tournament->ExitRound();
        isKnockoutResultShowed = true;
    }
    // A winner goes on to the next round without a panel; a loser sees the result.
    return isWin;
}

void ModeWindow::ShowResult(bool isWin) {
    // The first result of the round stands: modes that report it every frame of a state count
    // one finished game, and a panel never turns from a loss into a win.
    if (resultShown) return;
    // Set before the tournament is told, so ResultShown() is also true for a winner who gets no
    // panel and no finished-game count.
    resultShown = true;
    if (PassResultToTournament(isWin)) return;
    SetShown(resultNode, true);
    SetShown(winNode, isWin);
    SetShown(failNode, !isWin);
    MGUserDataController::AddGameFinishCount();
}

void ModeWindow::OnDisconnected(vorrel::net::DisconnectCause) {
    // A mode without settings gets no disconnect panel.
    const ModeRoundSettings* settings = FindModeRoundSettings(traits.mode);
    if (settings && settings->showsDisconnectPanel) OnShowUIDisconnect();
}

void ModeWindow::OnShowUIDisconnect() {
    if (!isKnockoutResultShowed) SetShown(disconnectNode, true);
}

void ModeWindow::OnBackHome() {
    if (GameManager::Instance) GameManager::Instance->UnInitinalize(traits.mode);
    SetShown(resultNode, false);
    if (AdsController::mInstance) AdsController::mInstance->ShowInterstitial(BackHomeInterstitialRate);
    SetShown(gameNode, false);
    Context().scenes.Load(kHomeScene);
}

void ModeWindow::OnJumpPressed() {
    JoystickInput::isJump = true;
    // The flag stays up for 0.1 seconds, then the call bound in OnCreate lowers it.
    CallLater("OnJumpUp", JumpPulseSeconds);
}

void ModeWindow::OnJumpUp() { JoystickInput::isJump = false; }

}  // namespace Kavo::Game
