// The network logic of change body: its round's room properties, and what the mode changes about
// its characters: name tags can be hidden, and the disguises and the end of the team split reach
// the scene manager through ChangeBodyManageLink.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/resources/resources.h"
#include "game/character/character_mode_link.h"
#include "game/core/round_network_mode.h"

namespace Kavo::Game {

/// The change-body scene manager, as the status calls see it; it publishes itself in `Instance`
/// while it exists.
class ChangeBodyManageLink {
public:
    static vorrel::ContextStatic<ChangeBodyManageLink*> Instance;
    virtual ~ChangeBodyManageLink() = default;

    /// The disguises, indexed by the body number of "RPC_ChangeBody".
    std::vector<vorrel::ObjectTemplate> transformObj;

    /// Runs after "RPC_Grouping" has given every listed character its team.
    virtual void EndGrouping() = 0;
};

class ChangeBodyCharacterLink final : public CharacterModeLink {
public:
    bool HidesNameTags() const override { return true; }
    vorrel::ObjectTemplate BodyTemplate(int k) const override;
    void EndGrouping() override;
};

class ChangeBodyMode : public RoundNetworkMode<GameMode::ChangeBody> {
public:
    CharacterModeLink* CharacterLink() override { return &characters; }

private:
    ChangeBodyCharacterLink characters;
};

}  // namespace Kavo::Game
