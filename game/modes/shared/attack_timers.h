// The timers of an attack button: a cooldown after each attack, and a lock that keeps a player
// from attacking for a while (after it received a bomb, gained or lost a hat). Both run on frame
// time; the button works when neither runs.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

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

/// The master's side of the lock: when it last handed each player's marker over (gave or took
/// a bomb or a hat). An attack from a player whose lock runs by this record is refused; a
/// player's own lock starts when the change reaches it, later, so a fair attack always passes.
class AttackLocks {
public:
    void Changed(int actor, double now) {
        for (auto& [who, when] : changes)
            if (who == actor) {
                when = now;
                return;
            }
        changes.emplace_back(actor, now);
    }
    bool Locked(int actor, double now, float lockSeconds) const {
        for (const auto& [who, when] : changes)
            if (who == actor) return now - when < lockSeconds;
        return false;
    }

private:
    std::vector<std::pair<int, double>> changes;
};

}  // namespace Kavo::Game
