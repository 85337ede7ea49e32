// What a mode changes about the characters of its scene: who may send a character the status
// calls that eliminate it or switch its markers, how its own copy is set up, its extra death
// effect, and where the mode's own status calls (colours, disguises, teams) go. The mode being
// played provides its link through its network logic (BaseNetworkMode::CharacterLink); without
// one, the common rules below hold.
#pragma once

#include <vector>

#include "engine/resources/resources.h"
#include "game/character/character_fwd.h"

namespace vorrel::net {
struct NetMessageInfo;
}

namespace Kavo::Game {

class CharacterModeLink {
public:
    virtual ~CharacterModeLink() = default;

    /// The link of the mode this client plays now; the common rules when it has none.
    static CharacterModeLink& Current();

    // Who may send a status call. The relay stamps the real sender into `info`.
    /// "RPC_PlayerDead" on `victim`: only its owner, whose own client judges its death.
    virtual bool MaySendPlayerDead(const Character& victim, const vorrel::net::NetMessageInfo& info) const;
    /// "RPC_EffectSwitch" on `target`: only the master client, which hands the markers out.
    virtual bool MaySwitchEffect(const Character& target, const vorrel::net::NetMessageInfo& info) const;

    // Looks.
    /// The local player's own copy has just been set up.
    virtual void OnOwnCopySetUp(Character& character) { (void)character; }
    /// Whether the mode hides name tags when asked (Character::CloseName).
    virtual bool HidesNameTags() const { return false; }
    /// Runs first in every death effect; `diedBefore` when the character had died already.
    virtual void OnDeadEffect(Character& character, bool diedBefore) { (void)character, (void)diedBefore; }
    /// Whether the local player sees no death model on its own character (a first-person mode).
    virtual bool HidesOwnDeathModel() const { return false; }

    // The mode's own status calls, sent by the master on its own character.
    /// Tile indexes of each colour.
    virtual void RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                                 std::vector<int> yellow) {
        (void)red, (void)blue, (void)green, (void)yellow;
    }
    virtual void RPC_SetColor(int color) { (void)color; }
    virtual void RPC_ChangeColor(int ColorName) { (void)ColorName; }
    /// The disguise "RPC_ChangeBody" turns a character into; none for a number without one.
    virtual vorrel::ObjectTemplate BodyTemplate(int k) const {
        (void)k;
        return {};
    }
    /// Runs after "RPC_Grouping" has given every listed character its team.
    virtual void EndGrouping() {}
};

}  // namespace Kavo::Game
