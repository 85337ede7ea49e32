// A person playing tug of war. Once the sides line up there is nothing to steer: they watch the
// screen and tap each target as it appears, a reaction time later. A target whose ring runs out
// first is a miss, so a quick player scores for their side and a slow one costs it points; a
// careless one now and then lets a target go by unseen.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/screen.h"
#include "engine/core/object.h"

namespace Kavo::Game {
class CirclePrefabItem;
}

namespace vorrel::bots {

class TugofWarBrain final : public Brain {
public:
    void Think(Bot& bot) override;

    /// Targets this bot tapped in time and targets it let run out (for tests of the brain).
    int Taps() const { return taps; }
    int LetGo() const { return letGo; }

private:
    /// Notices a new target and plans the tap; taps the one noticed when its time comes.
    void WatchTargets(Bot& bot);
    Kavo::Game::CirclePrefabItem* NewestTarget();

    std::unique_ptr<Screen> screen;
    Weak<Kavo::Game::CirclePrefabItem> target;
    double tapAt = -1;
    bool ignored = false;
    int taps = 0;
    int letGo = 0;
    double quitAt = -1;
};

/// The tug-of-war entry of the mode table (its scene registered).
ModeEntry TugofWarMode();

}  // namespace vorrel::bots
