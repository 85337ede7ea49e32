// A person playing red light, green light. They walk up to the start line while the round
// counts down, run while the doll sings with its back turned, and stop as the call ends, before
// the doll has turned round and its lamps go red; they start again once the lamps are green.
// A sharp player times the end of the call well and starts again quickly; a careless one now and
// then runs on past the call, takes one more jump, or sets off before the doll has looked away.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/screen.h"
#include "engine/audio/audio.h"

namespace vorrel::bots {

class PuppetsBrain final : public Brain {
public:
    void Think(Bot& bot) override;
    bool Hears() const override { return true; }

    /// How the bot ended its last stretch of running (for tests of the brain).
    enum class Slip { None, RanOn, JumpedLast, WentEarly };
    Slip LastSlip() const { return lastSlip; }

private:
    struct Look;
    Look LookAround(Bot& bot);
    void Listen(Bot& bot);
    void PlanStop(Bot& bot, double callEnd);
    void Run(Bot& bot, const Look& look);
    void WalkTo(Bot& bot, const Look& look, Vector3 target);

    std::unique_ptr<Screen> screen;
    std::shared_ptr<AudioClip> call;

    // The plan for the current call: when to stop, and a last jump (when not -1).
    double stopAt = -1;
    double jumpAt = -1;
    // Standing still until `goAt` (-1: until the lamps turn green, then a reaction later).
    bool holding = false;
    double goAt = -1;
    bool raceSeen = false;
    bool wasWatching = false;
    Slip lastSlip = Slip::None;
    double quitAt = -1;
    // Whether the left door stood turned, for that door object at that change of its placement:
    // its angles are worked out again only when it has moved.
    uint64_t doorId = 0;
    uint64_t doorStamp = 0;
    bool doorTurned = false;
};

/// The Puppets entry of the mode table (its scene registered).
ModeEntry PuppetsMode();

}  // namespace vorrel::bots
