// The heads-up window of the mode of bets on where the pinball lands: the family's window
// (game/ui/hud/mode_window.h) with the betting controls. The local player's stock and bet live
// here, and are never shared: each client settles its own bet on every draw, and tells the room
// the outcome in the chat.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/modes/pinball/pinball_rules.h"
#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

class PinballModeWindow final : public ModeWindowOf<PinballModeWindow> {
public:
    /// Seconds the announcement counts down before the draw is shown and settled.
    static constexpr int DrawCountdown = 5;

    PinballModeWindow() : ModeWindowOf({GameMode::Pinball}) {}

    /// Bets of 1 to 6 pinballs, in order.
    std::array<vorrel::Weak<vorrel::Button>, MaxBet> betBtns;
    /// The countdown and draw announcements.
    vorrel::Weak<vorrel::Text> ruleTips;
    vorrel::Weak<vorrel::Text> pinballRemainingNumTxt;
    /// The local player's stock.
    int pinballRemainingNum = StartingPinballs;
    /// The bet standing for the next draw; 0 while none is placed.
    int betNum = 0;
    vorrel::Weak<vorrel::Text> betTipsTxt;
    std::shared_ptr<vorrel::AudioClip> betBtnAudio;
    std::shared_ptr<vorrel::AudioClip> betWinAudio;
    std::shared_ptr<vorrel::AudioClip> betLoseAudio;

    /// Shows or hides the betting controls.
    void ShowArenaUIs(bool actived);
    void UpdateRuleTips(std::string_view msg);
    /// Settles the standing bet on a draw of `result`, tells the room the outcome, and shows the
    /// new stock and bet. An empty stock settles nothing any more.
    void UpdatePinballNum(int result);
    /// Counts down to a draw of `pinballNum`, then shows and settles it.
    void DelayShowResult(int pinballNum);
    /// Button `amount`: bets that many pinballs, when the stock holds them.
    void OnBetBtnClick(int amount);

    void OnStart() override;

private:
    vorrel::Routine CountDownToDraw(int result);
    void ShowBet();
    void ShowStock();
    void Play(const std::shared_ptr<vorrel::AudioClip>& clip);

    vorrel::Weak<vorrel::AudioSource> audioSource;
};

}  // namespace Kavo::Game
