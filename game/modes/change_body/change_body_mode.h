// The network logic of change body: its round's room properties (the master's verdict among
// them), and what the mode changes about its characters: name tags can be hidden, a kill counts
// only from a finder who could strike, and the disguises and the end of the team split reach the
// scene manager through ChangeBodyManageLink.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/resources/resources.h"
#include "game/character/character_mode_link.h"
#include "game/core/round_network_mode.h"
#include "game/modes/change_body/change_body_rules.h"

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
    /// "RPC_PlayerDead" on a changer counts on the changer's own client, while the round runs,
    /// from a living finder standing within a strike of it.
    bool MaySendPlayerDead(const Character& victim, const vorrel::net::NetMessageInfo& info) const override;
    bool HidesNameTags() const override { return true; }
    vorrel::ObjectTemplate BodyTemplate(int k) const override;
    void EndGrouping() override;
};

class ChangeBodyMode : public RoundNetworkMode<GameMode::ChangeBody> {
public:
    /// int: the side the master declared the winner as it ended the round (kNoWinner: neither).
    static constexpr const char* WinningTeamKey = "a13_w";

    static int WinningTeam() { return CurrentRoomProperty<int>::Get(WinningTeamKey); }
    static void SetWinningTeam(int team) { CurrentRoomProperty<int>::Set(WinningTeamKey, team); }

    CharacterModeLink* CharacterLink() override { return &characters; }

private:
    ChangeBodyCharacterLink characters;
};

}  // namespace Kavo::Game
