/*
 * Writes and strictly reads the draw record, settles bets and picks the stock's colour. The
 * functions keep no state, so the caller must store the returned stock and bet.
 */
#include "game/modes/pinball/pinball_rules.h"

#include <charconv>

namespace Kavo::Game {

std::string FormatPinballDraw(const PinballDraw& draw) {
    return std::to_string(draw.round) + "_" + std::to_string(draw.result);
}

std::optional<PinballDraw> ParsePinballDraw(std::string_view text) {
    const size_t cut = text.find('_');
    // This also rules out empty text, which the call to front() below depends on.
    if (cut == std::string_view::npos || cut == 0) return std::nullopt;
    PinballDraw draw;
    const char* begin = text.data();
    const char* roundEnd = begin + cut;
    // Digits only: from_chars would take a sign.
    if (text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [stop, error] = std::from_chars(begin, roundEnd, draw.round);
    // The number must fill everything before the separator, so "3x_2" is refused, as is a round
    // too large for an int.
    if (error != std::errc() || stop != roundEnd || draw.round < 1) return std::nullopt;
    const std::string_view result = text.substr(cut + 1);
    if (result != "1" && result != "2") return std::nullopt;
    draw.result = result[0] - '0';
    return draw;
}

SettledBet SettleBet(int stock, int bet, int result) {
    SettledBet settled{stock, bet, 0};
    if (bet != 0) {
        const bool won = bet % 2 == result % 2;
        settled.stock = won ? stock + bet : stock - bet;
        settled.outcome = won ? 1 : -1;
    }
    // A bet of 3 from a stock of 5 loses on result 2, leaving 2; that no longer covers 3, so the
    // next bet is 1.
    if (settled.stock <= 0)
        settled.bet = 0;
    else if (settled.stock < bet)
        settled.bet = 1;
    return settled;
}

const char* StockColorTag(int stock) {
    if (stock <= LowPinballs) return "<color=#FF0000>";
    if (stock >= WinningPinballs) return "<color=#00FF00>";
    return "<color=#FFFFFF>";
}

}  // namespace Kavo::Game
