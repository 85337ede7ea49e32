/*
 * Plays pinball from the mode window alone, with the stick released. Think reads the stock from
 * the window's text, waits a reaction time after the number changes, then taps one bet button. A
 * bet that is placed or skipped uses up that turn, and the next comes when the shown stock changes
 * again.
 */
#include "bots/pinball_brain.h"

#include <algorithm>
#include <charconv>

#include "bots/bot.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/modes/pinball/pinball_mode_window.h"
#include "game/modes/pinball/pinball_rules.h"

namespace vorrel::bots {

using Kavo::Game::PinballModeWindow;

// Gives 12 for "<color=red>12</color>", and -1 when a tag is missing, nothing stands between them
// or the text there isn't wholly a number, as in "12a".
int ReadStock(std::string_view shown) {
    // The number stands between the colour tag and its end.
    const size_t open = shown.find("<color=");
    // A missing opening tag passes npos on to the check below instead of searching from it.
    const size_t start = open == std::string_view::npos ? open : shown.find('>', open);
    const size_t end = shown.find("</color>");
    if (start == std::string_view::npos || end == std::string_view::npos || end <= start + 1) return -1;
    int stock = -1;
    const auto [stop, error] = std::from_chars(shown.data() + start + 1, shown.data() + end, stock);
    return error == std::errc() && stop == shown.data() + end ? stock : -1;
}

void PinballBrain::Think(Bot& bot) {
    if (!screen) screen = std::make_unique<Screen>(bot.Client());
    bot.Hands().ReleaseStick();
    if (afterResult.Handle(bot, *screen)) return;
    const PinballModeWindow* window = PinballModeWindow::mInstance;
    if (!window || !window->pinballRemainingNumTxt || !window->pinballRemainingNumTxt->gameObject().ActiveInHierarchy())
        return;
    const int stock = ReadStock(window->pinballRemainingNumTxt->text);
    if (stock != stockSeen) {
        stockSeen = stock;
        betAt = bot.Now() + bot.SkillSetting().ReactionDelay(bot.Dice());
    }
    // A negative betAt means no bet is due. An unreadable stock of -1 stops here as well, so
    // ChooseBet gets at least 1.
    if (betAt < 0 || bot.Now() < betAt || stock <= 0) return;
    betAt = -1;
    // A slip comes after betAt is cleared, so the player sits this turn out instead of trying
    // again on the next think.
    if (bot.SkillSetting().Slips(bot.Dice())) return;
    const int bet = ChooseBet(bot, stock);
    bot.Hands().Tap(window->betBtns[static_cast<size_t>(bet - 1)].Get());
}

// Returns 1 to `most`. Without a plan the bet is random; with one it is 1 when the stock is low or
// already enough to win, and otherwise the amount still lacking, so 3 short bets 3 if `most`
// allows it.
int PinballBrain::ChooseBet(Bot& bot, int stock) const {
    const int most = std::min(stock, Kavo::Game::MaxBet);
    const Skill& skill = bot.SkillSetting();
    // Sharper players bet with a plan more often.
    if (!bot.Dice().Chance(skill.level)) return bot.Dice().Range(1, most + 1);
    if (stock <= Kavo::Game::LowPinballs || stock >= Kavo::Game::WinningPinballs) return 1;
    return std::clamp(Kavo::Game::WinningPinballs - stock, 1, most);
}

ModeEntry PinballMode() {
    ModeEntry mode = EntryFromRow(static_cast<int>(Kavo::Game::GameMode::Pinball));
    mode.makeBrain = [] { return std::make_unique<PinballBrain>(); };
    mode.describeElimination = [](int roundState, int) -> std::string {
        if (roundState == static_cast<int>(Kavo::Game::RoundState::RoundOver)) return "short of 20 pinballs at the end";
        return "ran out of pinballs";
    };
    return mode;
}

}  // namespace vorrel::bots
