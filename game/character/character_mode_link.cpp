/*
 * Resolves which mode's rules apply at the moment of the call and supplies the default sender
 * checks. Current() falls back to one shared instance when the manager, its network mode or that
 * mode's link is null.
 */
#include "game/character/character_mode_link.h"

#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "net/client/net_view.h"
#include "net/client/room.h"

namespace Kavo::Game {

// Look the link up for each use: a reference kept across a mode change would still name the
// earlier mode's link.
CharacterModeLink& CharacterModeLink::Current() {
    static CharacterModeLink commonRules;
    GameManager* manager = GameManager::Instance;
    CharacterModeLink* link = manager && manager->baseNetworkMode ? manager->baseNetworkMode->CharacterLink() : nullptr;
    return link ? *link : commonRules;
}

bool CharacterModeLink::MaySendPlayerDead(const Character& victim, const vorrel::net::NetMessageInfo& info) const {
    return victim.SentByOwner(info, "RPC_PlayerDead");
}

bool CharacterModeLink::MaySwitchEffect(const Character& target, const vorrel::net::NetMessageInfo& info) const {
    return target.SentByMasterClient(info, "RPC_EffectSwitch");
}

}  // namespace Kavo::Game
