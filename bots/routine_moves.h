// What a person sees of themselves and the moves they make in many modes: walking up to a spot
// and stopping there, and what they do once their result shows (watch the round to its end, read
// the result a while, go home).
#pragma once

#include "bots/screen.h"
#include "engine/math/vector.h"

namespace vorrel::bots {

class Bot;

/// The player's own character as they see it, and whether the round's clock runs.
struct OwnView {
    Kavo::Character::Character* self = nullptr;
    Vector3 position;
    /// Out of the round.
    bool dead = false;
    /// The remaining time shows: the round runs.
    bool running = false;
};

OwnView LookAtSelf(Screen& screen);

/// Pushes the stick from `from` towards `to`; lets go once within `arrived` of it. True when there.
bool WalkTowards(Bot& bot, const Screen& screen, Vector3 from, Vector3 to, float arrived = 0.5f);

class AfterResult {
public:
    /// True while a result shows: the hands let go, and after the round and a moment's reading
    /// the result's quit button is tapped. A player taken out of the room has no round to watch.
    bool Handle(Bot& bot, Screen& screen);

private:
    double quitAt = -1;
};

}  // namespace vorrel::bots
