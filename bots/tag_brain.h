// A person playing tag on an open arena, where a visible marker (a bomb, a hat) tells the
// hunters from the hunted. A hunter runs at the nearest player it may tag, and taps attack once
// that player is close ahead and the button is ready again; the hunted keep an eye on hunters
// near them and run away, off the edges. A sharp player notices hunters sooner, steers straight
// and taps in reach; a clumsy one reacts late, steers wide, taps too early and now and then
// forgets where the edge is.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/screen.h"
#include "engine/math/vector.h"

namespace Kavo::Character {
class Character;
}

namespace vorrel::bots {

/// What a tag mode's brain needs to know of its mode.
struct TagRules {
    /// The marker every player sees; players with it and without it play against each other.
    int marker = 0;
    /// Whether the players with the marker hunt (a bomb) or are hunted (a hat).
    bool markedHunts = true;
    /// The arena floor: its centre and half its size either way.
    Vector3 arenaCentre;
    float arenaHalfWidth = 10;
    float arenaHalfDepth = 10;
    const char* attackButton = "";
    /// The attack's reach, its cooldown, and the lock after the marker changes hands.
    float reach = 2;
    float cooldown = 1;
    float lock = 1;
};

class TagBrain final : public Brain {
public:
    explicit TagBrain(TagRules rules) : rules(rules) {}
    void Think(Bot& bot) override;

private:
    struct Look;
    Look LookAround(Bot& bot);
    void Hunt(Bot& bot, const Look& look);
    /// Runs from the players who hunt it, or from `onlyThreat` alone when given.
    void Flee(Bot& bot, const Look& look, const Kavo::Character::Character* onlyThreat);
    /// `direction` turned away from an edge the player is close to.
    Vector3 KeptOnArena(Vector3 direction, Vector3 position) const;
    void Push(Bot& bot, Vector3 direction, float strength);
    bool OnArena(Vector3 position, float margin) const;

    TagRules rules;
    std::unique_ptr<Screen> screen;
    bool wasMarked = false;
    /// When the marker last changed on the bot's own character, and when it has reacted to that.
    double markedAt = -100;
    double reactAt = 0;
    double lastTap = -100;
    /// The heading error of the current stretch of steering, and when the next stretch starts.
    float steerError = 0;
    bool ignoresEdges = false;
    bool tapsEarly = false;
    double replanAt = 0;
    Vector3 fleeDirection;
    /// What the hands did last: kept up while the player takes in a change.
    Vector3 heldDirection;
    float heldStrength = 0;
    /// The prey last hunted, where and when it was seen.
    const Kavo::Character::Character* lastPrey = nullptr;
    Vector3 lastPreyAt;
    double lastPreyTime = 0;
    /// After a sure tag: the player tagged, run from until then.
    const Kavo::Character::Character* fleeFrom = nullptr;
    double fleeUntil = 0;
    double quitAt = -1;
};

}  // namespace vorrel::bots
