// A person on the Vorrel field. They keep to the outer pieces, away from the hub, where the
// blade sweeps by fast enough to be jumped; they watch it come round and jump as it reaches
// them, standing still while it comes by. When the piece under their feet starts to fade they
// step onto the nearest piece that is whole. A sharp player times the jump well and leaves at
// once; a careless one now and then jumps too soon or not at all, or stays on a fading piece a
// moment too long.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/routine_moves.h"
#include "bots/screen.h"
#include "engine/core/game_object.h"

namespace vorrel::bots {

class VorrelBrain final : public Brain {
public:
    void Think(Bot& bot) override;

private:
    struct Look;
    Look LookAround(Bot& bot);
    /// Follows the blade's heading from frame to frame and jumps as it comes by.
    void WatchBlade(Bot& bot, const Look& look);
    /// Decides how well the jump for the blade's next pass is timed (or whether it comes at all).
    void PlanJump(Bot& bot);
    /// Picks where to stand: off a fading piece, away from the hub.
    void ChooseSpot(Bot& bot, const Look& look);

    std::unique_ptr<Screen> screen;
    AfterResult afterResult;
    Weak<GameObject> knife;

    // The blade as last seen: its heading (radians) and how fast it turns (radians per second).
    float bladeHeading = 0;
    float bladeSpeed = 0;
    bool bladeSeen = false;
    /// A jump is planned for the blade's next pass, this far off the best moment; the pass as
    /// last foreseen.
    bool jumpPlanned = false;
    float jumpOffset = 0;
    double plannedPass = -1;

    // Where to stand, and the fading piece being left (-1: none).
    Vector3 spot;
    bool spotChosen = false;
    int leaving = -1;
    /// When the player notices the piece under them fading and sets off (-1: not yet).
    double leaveAt = -1;
};

/// The Vorrel entry of the mode table.
ModeEntry VorrelMode();

}  // namespace vorrel::bots
