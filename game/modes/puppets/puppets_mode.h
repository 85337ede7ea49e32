// The network logic of Puppets: its round's room properties, and what the mode changes about
// its characters (a fallen puppet leaves its mark on the ground).
#pragma once

#include "game/character/character_mode_link.h"
#include "game/core/round_network_mode.h"

namespace Kavo::Game {

/// Puppets' characters: a player's own client judges its death, and a death leaves the Puppets
/// mark (death extra 0) on the ground.
class PuppetsCharacterLink final : public CharacterModeLink {
public:
    void OnDeadEffect(Character& character, bool diedBefore) override;
};

class PuppetsMode : public RoundNetworkMode<GameMode::Puppets> {
public:
    CharacterModeLink* CharacterLink() override { return &characters; }

private:
    PuppetsCharacterLink characters;
};

}  // namespace Kavo::Game
