// The rules of a pinball bet, kept apart from the scene so that they can be checked alone: the
// draw record the master publishes, settling a bet on a draw, and how the stock is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kavo::Game {

/// Pinballs every player starts with, and the stock that wins at the end.
constexpr int StartingPinballs = 10;
constexpr int WinningPinballs = 20;
/// Bets run from 1 to this many pinballs.
constexpr int MaxBet = 6;
/// At or below this the stock shows red.
constexpr int LowPinballs = 4;

/// A draw as the room holds it in "a41": the master's count of draws and the result, 1 or 2.
struct PinballDraw {
    int round = 0;
    int result = 0;
    bool operator==(const PinballDraw&) const = default;
};

/// "<round>_<result>", the round in decimal: "3_2" for the third draw with result 2.
std::string FormatPinballDraw(const PinballDraw& draw);
/// A record as FormatPinballDraw writes it, with a round of 1 or more and a result of 1 or 2;
/// none for anything else.
std::optional<PinballDraw> ParsePinballDraw(std::string_view text);

struct SettledBet {
    int stock;
    /// The bet that stands for the next draw.
    int bet;
    /// 1 won, -1 lost, 0 no bet placed.
    int outcome;
};

/// A bet of `bet` on a draw of `result`: an odd bet backs result 1, an even one result 2. A right
/// guess adds the bet to the stock, a wrong one takes it away. The bet then stays while the stock
/// covers it and drops to 1 otherwise, to 0 with an empty stock; no bet (0) changes nothing.
SettledBet SettleBet(int stock, int bet, int result);

/// The colour tag the stock is shown in: red when low, green once it wins, white between.
const char* StockColorTag(int stock);

}  // namespace Kavo::Game
