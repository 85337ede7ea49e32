// Tag with a marker that goes from player to player (a bomb, a hat). On the attacker's client:
// the attack button's cooldown and lock, the hit test in front of the attacker and the request
// it sends the master for the first player ahead who may take part. On the master: the check of
// the request against what the master sees (the sender alive, on the attacking side of the
// marker and past its lock; the target alive, on the other side and within reach) and the
// hand-over, both marker switches sent by the master itself. Clients take marker switches from
// the master only (the common character rules), so no client can move a marker on its own.
#pragma once

#include <functional>
#include <vector>

#include "game/character/character_fwd.h"
#include "game/modes/shared/attack_timers.h"

namespace vorrel::net {
class NetView;
struct NetMessageInfo;
}  // namespace vorrel::net

namespace Kavo::Game {

class MarkerTag {
public:
    struct Rules {
        /// The mode marker that moves.
        int marker = 0;
        /// Whether the attacker is the one with the marker (it passes it on) or without (it takes it).
        bool markedAttacks = true;
        /// The remote call that asks the master.
        const char* request = "";
        /// The attack's ray reaches this far ahead from half a metre behind the model.
        float reach = 2.5f;
        /// How far apart the master may see the two and still hand over: the reach and the
        /// ground both can cover while their positions travel to the master.
        float reachOnMaster = 4.5f;
        float cooldown = 1;
        float lock = 1;
        /// Whether losing the marker locks the attack too, as gaining it does.
        bool locksOnLoss = false;
    };

    explicit MarkerTag(Rules rules) : rules(rules) {}

    /// Takes the requests on the manager's `view`; the master hands over only while `open` holds.
    void Listen(vorrel::net::NetView& view, std::function<bool()> open);

    /// The local player's side, every frame: the lock when its marker changed, and the timers.
    void Watch(const Character* local, float dt);
    /// The local character shows the marker, as last seen.
    bool Marked() const { return marked; }
    bool CanAttack() const { return timers.Ready(); }
    /// The attack button: false when refused (no character, cooldown or lock), else the swing,
    /// and the caller runs the hit test a moment later when the player is on the attacking side.
    bool Attack(Character* local);
    bool OnAttackingSide() const { return marked == rules.markedAttacks; }
    /// One hit test; at most one request per attack.
    void CheckDetect(Character* local);

    /// The master: the marker goes to `character` (or off it) on every client, and its lock
    /// starts by the master's record.
    void Switch(Character& character, bool shown, double now);

private:
    void OnRequest(int targetId, const vorrel::net::NetMessageInfo& info);
    bool MayTakePart(const Character& character, bool attacker) const;

    Rules rules;
    vorrel::net::NetView* view = nullptr;
    std::function<bool()> open;
    AttackTimers timers;
    AttackLocks masterLocks;
    bool marked = false;
    bool requested = false;
    std::vector<Character*> hits;
};

}  // namespace Kavo::Game
