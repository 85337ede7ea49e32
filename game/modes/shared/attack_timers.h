// The timers of an attack button: a cooldown after each attack, and a lock that keeps a player
// from attacking for a while (after it received a bomb, gained or lost a hat). Both run on frame
// time; the button works when neither runs.
#pragma once

#include <algorithm>

namespace Kavo::Game {

class AttackTimers {
public:
    /// True when the player may attack now.
    bool Ready() const { return cooldown <= 0 && lock <= 0; }
    /// The player attacked: no attack for `seconds`.
    void Attacked(float seconds) { cooldown = seconds; }
    /// No attack for `seconds` from now, unless a longer lock runs already.
    void Lock(float seconds) { lock = std::max(lock, seconds); }
    /// Lets `dt` seconds pass.
    void Tick(float dt) {
        cooldown = std::max(0.0f, cooldown - dt);
        lock = std::max(0.0f, lock - dt);
    }
    void Reset() { cooldown = lock = 0; }

    float Cooldown() const { return cooldown; }
    float LockLeft() const { return lock; }

private:
    float cooldown = 0;
    float lock = 0;
};

}  // namespace Kavo::Game
