// A person playing change body. As a changer, they look at the prop they have become, walk to
// props of the same shape and stand still among them; when a finder comes close they hold their
// nerve, or lose it and run to another prop of their shape. A clumsy changer fidgets now and
// then. As a finder, they roam the arena watching the props: one that moves is a player, and
// they chase it and strike when it is within reach; now and then they strike a prop they pass,
// on the chance that it is one.
#pragma once

#include <memory>
#include <vector>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/screen.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace vorrel::bots {

class ChangeBodyBrain final : public Brain {
public:
    void Think(Bot& bot) override;

private:
    /// Something that looks like a prop, where it stood when last seen.
    struct Sighting {
        Weak<GameObject> body;
        Vector3 last;
        double movedAt = -1;
        double struckAt = -1;
    };
    struct Look;
    Look LookAround(Bot& bot);
    void PlayChanger(Bot& bot, const Look& look);
    void PlayFinder(Bot& bot, const Look& look);
    /// Walks towards the nearest (or, `farFrom` set, the farthest from it) prop of `shape`.
    void PickHidingPlace(Bot& bot, const Look& look, int shape, const Vector3* farFrom);
    void WatchProps(const Look& look, double now);
    /// Walks up to the prop, turns to it and strikes.
    void Strike(Bot& bot, const Look& look, Sighting& sighting);
    void WalkTo(Bot& bot, const Look& look, Vector3 target);

    std::unique_ptr<Screen> screen;
    Weak<Button> attack;
    /// The scenery's props, all under one object.
    Weak<GameObject> props;
    std::vector<Sighting> sightings;
    // A changer's plan.
    bool hasHidingPlace = false;
    Vector3 hidingPlace;
    bool alarmed = false;
    double fidgetUntil = -1;
    double nextFidgetCheck = 0;
    Vector3 fidgetTo;
    // A finder's plan.
    bool hasWaypoint = false;
    Vector3 waypoint;
    Weak<GameObject> chased;
    double quitAt = -1;
};

/// The change-body entry of the mode table (its scene registered).
ModeEntry ChangeBodyMode();

}  // namespace vorrel::bots
