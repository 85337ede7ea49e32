// A person betting on the pinball. They stand where the round puts them and, whenever their stock
// changes (and once when the bets open), tap a bet they can cover. A sharp player bets small when
// the stock runs low and, once it has enough, keeps it; otherwise they bet what would bring the
// stock up to a win. A careless one taps any amount, or forgets to change the bet at all.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/routine_moves.h"
#include "bots/screen.h"

namespace vorrel::bots {

class PinballBrain final : public Brain {
public:
    void Think(Bot& bot) override;

private:
    /// The bet this player goes for with `stock` pinballs.
    int ChooseBet(Bot& bot, int stock) const;

    std::unique_ptr<Screen> screen;
    AfterResult afterResult;
    /// The stock as last read off the screen (-1: not yet), and when the next tap is due.
    int stockSeen = -1;
    double betAt = -1;
};

/// The stock shown in a stock text such as "Pinballs: <color=#FFFFFF>10</color>"; -1 without one.
int ReadStock(std::string_view shown);

/// The pinball's entry of the mode table.
ModeEntry PinballMode();

}  // namespace vorrel::bots
