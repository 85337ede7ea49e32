// A person playing the lightning shoot-out. Without a charge they run to the nearest lit
// battery, stepping round what is in the way; with one they pick the nearest opponent in clear
// sight, turn the camera onto it with the camera stick and shoot once the crosshair is on it. A
// sharp player turns the camera quickly and aims true; a clumsy one turns slowly, aims a little
// off and sometimes fires before the crosshair has settled.
#pragma once

#include <memory>

#include "bots/brain.h"
#include "bots/modes.h"
#include "bots/screen.h"
#include "engine/math/vector.h"

namespace Kavo::Character {
class Character;
}
namespace Kavo::Game {
class LightningBattery;
}

namespace vorrel::bots {

class LightningBoltBrain final : public Brain {
public:
    void Think(Bot& bot) override;

private:
    void GoForBattery(Bot& bot, Vector3 position);
    void Aim(Bot& bot, Vector3 position);
    /// Walks towards `target`, stepping aside when something holds the player up.
    void WalkTo(Bot& bot, Vector3 position, Vector3 target);
    /// The nearest other living player the bot can see from its chest, or null.
    const Kavo::Character::Character* NearestInSight(Vector3 position) const;

    std::unique_ptr<Screen> screen;
    const Kavo::Character::Character* target = nullptr;
    /// Where off the target's chest the bot aims, redrawn now and then.
    Vector3 aimError;
    double nextAimDraw = 0;
    /// When the crosshair came onto the target, and whether this shot goes off early.
    double onTargetSince = -1;
    bool firesEarly = false;
    // Getting unstuck: where the bot stood at the last check, and a sidestep until then.
    Vector3 lastCheckAt;
    double nextStuckCheck = 0;
    double sidestepUntil = 0;
    float sidestepSign = 1;
    /// A battery the bot stood on without a charge coming, left alone until then.
    const Kavo::Game::LightningBattery* passedBattery = nullptr;
    double passedUntil = 0;
    double quitAt = -1;
};

/// The lightning bolt entry of the mode table (its scene registered).
ModeEntry LightningBoltMode();

}  // namespace vorrel::bots
