// How well a bot plays. Each bot draws its skill once from its own seeded generator, so a room
// holds sharp and clumsy players and the same seed gives the same room.
#pragma once

#include "engine/core/random.h"

namespace vorrel::bots {

struct Skill {
    /// 0 (clumsy) to 1 (sharp); the other values follow from it.
    float level = 0.5f;
    /// Seconds from seeing or hearing something to acting on it.
    float reactionTime = 0.3f;
    /// Chance, at each moment that calls for care, of pushing on regardless.
    float carelessness = 0.1f;

    /// A skill of the given level (clamped to [0, 1]).
    static Skill OfLevel(float level);
    /// A level drawn uniformly from [0, 1].
    static Skill Draw(Random& random);

    /// One reaction: the reaction time give or take a fifth, as no two reactions are alike.
    float ReactionDelay(Random& random) const;
    /// Whether this moment is one where the bot gets careless.
    bool Slips(Random& random) const { return random.Chance(carelessness); }
};

}  // namespace vorrel::bots
