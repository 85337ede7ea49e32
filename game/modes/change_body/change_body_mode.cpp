/*
 * Decides whether a reported strike kills a character, and forwards disguise lookups and the end
 * of the split to the manager published in the static link. The strike check needs no manager,
 * only the round state and the two characters. Without a manager a lookup returns an empty
 * template and the end of the split does nothing.
 */
#include "game/modes/change_body/change_body_mode.h"

#include <string>

#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

vorrel::ContextStatic<ChangeBodyManageLink*> ChangeBodyManageLink::Instance;

bool ChangeBodyCharacterLink::MaySendPlayerDead(const Character& victim, const vorrel::net::NetMessageInfo& info) const {
    // The victim's own client judges the strike; the others see the death in its state stream.
    if (!victim.IsMine()) return false;
    const Character* finder = FindCharacter(info.SenderActor);
    // Holds the reason of the first test that fails. The finder is tested for null before the
    // distance test dereferences it, so that order must stay.
    const char* refusal = nullptr;
    if (ChangeBodyMode::ModeState() != RoundState::RoundRunning)
        refusal = "the round is not running";
    else if (victim.team != kChangerTeam)
        refusal = "only a changer can be found";
    else if (!finder || finder->team != kFinderTeam || finder->characterState() == CharacterState::Dead)
        refusal = "the sender is no living finder";
    else if (vorrel::Vector3::Distance(finder->transform().Position(), victim.transform().Position()) > kStrikeDistance)
        refusal = "the sender stands out of reach";
    if (!refusal) return true;
    vorrel::LogError("RPC_PlayerDead: refused from actor " + std::to_string(info.SenderActor) + ": " + refusal);
    return false;
}

vorrel::ObjectTemplate ChangeBodyCharacterLink::BodyTemplate(int k) const {
    ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance;
    // With six bodies, k may be 0 to 5.
    if (!bodies || k < 0 || k >= static_cast<int>(bodies->transformObj.size())) return {};
    return bodies->transformObj[static_cast<size_t>(k)];
}

void ChangeBodyCharacterLink::EndGrouping() {
    if (ChangeBodyManageLink* bodies = ChangeBodyManageLink::Instance) bodies->EndGrouping();
}

}  // namespace Kavo::Game
