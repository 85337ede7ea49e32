// A person on the move grid. When the countdown text starts to take on a colour they work out
// which colour it is heading for, find the nearest tile of that colour and stand on it until the
// other colours have gone and come back. A sharp player reads a faint tint and sets off at once;
// a clumsy one waits for a plain colour, and a careless one now and then heads for the wrong one.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/routine_moves.h"
#include "bots/screen.h"
#include "engine/math/vector.h"

namespace vorrel::bots {

class MoveGridBrain final : public Brain {
public:
    void Think(Bot& bot) override;

private:
    struct Look;
    Look LookAround(Bot& bot);
    /// Notices the hint once its tint is plain enough to this player, and when to set off.
    void WatchHint(Bot& bot, const Look& look);
    /// Picks the tile to stand on from the tint as it shows now.
    void ChooseTile(Bot& bot, const Look& look);

    std::unique_ptr<Screen> screen;
    AfterResult afterResult;
    /// The hint of this cycle has been seen; the player sets off at `goAt`.
    bool hintSeen = false;
    double goAt = -1;
    Vector3 spot;
    bool spotChosen = false;
};

/// The move grid's entry of the mode table.
ModeEntry MoveGridMode();

}  // namespace vorrel::bots
