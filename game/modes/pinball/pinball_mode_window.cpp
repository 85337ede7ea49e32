/*
 * Keeps the local player's stock and bet and settles them against the draws the manager hands
 * over. A button click sets the bet, DelayShowResult starts a countdown, and at its end
 * UpdatePinballNum applies SettleBet, reports the outcome and redraws both texts. The manager
 * reads the stock from here to decide who is out and who wins.
 */
#include "game/modes/pinball/pinball_mode_window.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/ui/localization/language_setting.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

namespace {
// Closes the tag that StockColorTag opens; both go into the same localized text as arguments.
constexpr const char* kColorEnd = "</color>";
}  // namespace

void PinballModeWindow::OnStart() {
    ModeWindow::OnStart();
    for (int amount = 1; amount <= MaxBet; ++amount)
        if (vorrel::Button* button = betBtns[static_cast<size_t>(amount - 1)].Get())
            button->onClick.Add([this, amount] { OnBetBtnClick(amount); });
    ShowArenaUIs(false);
    audioSource = Get<vorrel::AudioSource>();
    ShowBet();
    ShowStock();
}

void PinballModeWindow::ShowArenaUIs(bool actived) {
    for (const auto& button : betBtns)
        if (button) button->gameObject().SetActive(actived);
    for (const auto* text : {&ruleTips, &pinballRemainingNumTxt, &betTipsTxt})
        if (*text) (*text)->gameObject().SetActive(actived);
}

void PinballModeWindow::UpdateRuleTips(std::string_view msg) { SetTextIfChanged(ruleTips, msg); }

void PinballModeWindow::OnBetBtnClick(int amount) {
    // A refused click leaves the earlier bet standing: with 3 pinballs left, button 5 changes
    // nothing.
    if (amount < 1 || amount > MaxBet || pinballRemainingNum < amount) return;
    // Replaces the earlier bet and does not add to it. The stock is untouched until the draw is
    // settled.
    betNum = amount;
    ShowBet();
    Play(betBtnAudio);
}

void PinballModeWindow::DelayShowResult(int pinballNum) { StartRoutine(CountDownToDraw(pinballNum)); }

vorrel::Routine PinballModeWindow::CountDownToDraw(int result) {
    for (int seconds = DrawCountdown; seconds >= 1; --seconds) {
        UpdateRuleTips(LanguageSetting::Format("Pinball_Bet_Countdown", seconds));
        co_await vorrel::WaitSeconds(1);
    }
    UpdateRuleTips(LanguageSetting::Format("Pinball_Bet_Countdown_Result", result));
    // The bet is read only now, so clicks made during the countdown still count for this draw.
    UpdatePinballNum(result);
}

void PinballModeWindow::UpdatePinballNum(int result) {
    if (pinballRemainingNum <= 0) return;
    vorrel::LogError("UpdatePinballNum");
    // Kept for the chat message, as settling may lower `betNum`: a lost bet of 4 from a stock of 6
    // leaves 2 and a bet of 1, but the message must say 4.
    const int bet = betNum;
    const SettledBet settled = SettleBet(pinballRemainingNum, betNum, result);
    pinballRemainingNum = settled.stock;
    betNum = settled.bet;
    // Without a bet there is no sound and no chat message.
    if (settled.outcome != 0) {
        const bool won = settled.outcome > 0;
        Play(won ? betWinAudio : betLoseAudio);
        GameManager* manager = GameManager::Instance;
        if (manager && manager->localCharacter)
            manager->AddOneChatMessage(ChatMessageArgs(manager->localCharacter->ID(), MGUserDataController::GetNickName(),
                                                       LanguageSetting::Format(won ? "Pinball_Bet_Won" : "Pinball_Bet_Lost", bet)));
    }
    ShowBet();
    ShowStock();
}

void PinballModeWindow::ShowBet() {
    if (betTipsTxt) betTipsTxt->SetText(LanguageSetting::Format("Pinball_Bet", betNum));
}

void PinballModeWindow::ShowStock() {
    if (pinballRemainingNumTxt)
        pinballRemainingNumTxt->SetText(
            LanguageSetting::Format("Pinball_Bet_Remaining", StockColorTag(pinballRemainingNum), pinballRemainingNum, kColorEnd));
}

void PinballModeWindow::Play(const std::shared_ptr<vorrel::AudioClip>& clip) {
    if (vorrel::AudioSource* source = audioSource.Get(); source && clip) source->PlayOneShot(clip);
}

}  // namespace Kavo::Game
