// The network logic of hide and seek in the dark: its round's room properties, and what the mode
// changes about its characters: the game is played in the first person, one's own death is seen
// as a red flash and a shaking view instead of a body on the floor, and a player is caught either
// by the killers, whom the master client moves, or by its own client, which judges its look.
#pragma once

#include "game/character/character_mode_link.h"
#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class HideAndSeekCharacterLink final : public CharacterModeLink {
public:
    /// "RPC_PlayerDead" from the master client (the killers' owner) or the victim's own client.
    bool MaySendPlayerDead(const Character& victim, const vorrel::net::NetMessageInfo& info) const override;
    /// The camera sits in the character's head and the character faces where the camera looks;
    /// neither the own model nor its name tag shows.
    void OnOwnCopySetUp(Character& character) override;
    /// The own death: the hide-and-seek mark (death extra 1) on the ground, the red flash of the
    /// window's mask and a shake of the camera rig.
    void OnDeadEffect(Character& character, bool diedBefore) override;
    bool HidesOwnDeathModel() const override { return true; }
};

class HideAndSeekMode : public RoundNetworkMode<GameMode::HideAndSeek> {
public:
    CharacterModeLink* CharacterLink() override { return &characters; }

private:
    HideAndSeekCharacterLink characters;
};

}  // namespace Kavo::Game
