// A person in a knockout tournament. In each round they play as they would play that round's
// mode: every round's scene gets a fresh brain of its mode from the mode table. While the
// next round loads, and in a round whose mode no brain plays, their hands stay off the screen.
#pragma once

#include <cstddef>
#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"

namespace vorrel::bots {

class KnockoutBrain final : public Brain {
public:
    /// Brains for the rounds come from `modes`, which must outlive the brain.
    explicit KnockoutBrain(const ModeTable& modes) : modes(modes) {}

    void Think(Bot& bot) override;
    /// A later round may be of a mode whose brain listens.
    bool Hears() const override { return true; }

private:
    std::unique_ptr<Brain> BrainForRound(ClientContext& client) const;

    const ModeTable& modes;
    std::unique_ptr<Brain> round;
    /// Scenes the client had loaded when `round` was made: a new load is a new round.
    size_t sceneLoads = 0;
};

/// The round of the tournament `client` plays now, as its tournament manager counts it; none
/// while the client has no tournament manager.
RoundInPlay TournamentRound(ClientContext& client);

/// The tournament's entry of the mode table: the tournament tab on the home screen, then the
/// rounds of the room's modes.
ModeEntry KnockoutMode();

}  // namespace vorrel::bots
