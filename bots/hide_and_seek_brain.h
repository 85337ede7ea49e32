// A person playing hide and seek in the dark, in the first person. They turn the camera with the
// camera stick and walk from room to room, looking round now and then. A killer they see far off
// they walk away from, out of its sight; one that comes close they never look in the eye: they
// turn their back on it and stand still until its red light has passed, then slip away. They
// light the head light for a moment when an alarm says a killer is near.
// A sharp player looks round often, sees a killer from farther and freezes in time; a careless one
// looks round rarely, keeps the light on, and now and then stares at a close killer or walks on
// through its red light.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/screen.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace vorrel {
class Button;
}

namespace vorrel::bots {

class HideAndSeekBrain final : public Brain {
public:
    void Think(Bot& bot) override;
    bool Hears() const override { return true; }

private:
    /// What the bot did wrong at the last close call.
    enum class Slip { None, Stared, WalkedOn };
    struct Look;
    struct Sighting {
        Vector3 position;
        double time = -1;
    };
    Look LookAround(Bot& bot);
    void Listen(Bot& bot, const Look& look);
    void Play(Bot& bot, const Look& look);
    /// Starts standing still, the killer last seen in the corner of the eye.
    void Freeze(Bot& bot);
    /// Starts walking to the key point farthest from the killer last seen.
    void StartFleeing(Bot& bot, const Look& look);
    void Flee(Bot& bot, const Look& look);
    void Wander(Bot& bot, const Look& look);
    void UseLight(Bot& bot, const Look& look);
    /// Walks the path to `goal`, planned on the level's floor, turning the camera the way it goes
    /// unless the bot looks round.
    void WalkTo(Bot& bot, const Look& look, Vector3 goal);
    /// Turns the camera toward the flat direction `toward`.
    void TurnCamera(Bot& bot, const Look& look, Vector3 toward);
    /// The key point farthest, along the floor, from `danger`, picked among the few farthest.
    Vector3 FarthestPointFrom(Bot& bot, Vector3 from, Vector3 danger);

    std::unique_ptr<Screen> screen;
    Weak<Button> lightButton;
    /// The killer seen last, and when.
    Sighting threat;
    double redlightHeardAt = -1;
    double nearAlarmAt = -1;
    bool chasedBefore = false;
    double chasedSince = -1;

    // What the bot is doing.
    enum class Doing { Wandering, Freezing, Fleeing };
    Doing doing = Doing::Wandering;
    double doingSince = 0;
    /// When the bot reacts to a close killer it has seen (a reaction later).
    double freezeAt = -1;
    Slip lastSlip = Slip::None;
    Vector3 goal;
    bool hasGoal = false;
    double replanAt = 0;
    std::vector<Vector3> path;
    size_t nextCorner = 0;
    double scanUntil = -1;
    double nextScanAt = 0;
    double lightOffAt = -1;
    double quitAt = -1;
};

/// The hide-and-seek entry of the mode table (its scene registered).
ModeEntry HideAndSeekMode();

}  // namespace vorrel::bots
