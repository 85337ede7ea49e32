/*
 * Tests a batch through a chain of refusals; the first that applies is logged and turns the batch
 * down. The order matters: the later tests read the manager's teams, so the manager is checked
 * first. The sender's side comes from that split, and the `team` it claims is only compared with
 * it.
 */
#include "game/modes/tug_of_war/tug_of_war_mode.h"

#include <string>

#include "engine/log/log.h"
#include "game/modes/tug_of_war/tug_of_war_mode_manager.h"

namespace Kavo::Game {

bool TugofWarMode::AcceptsPointBatch(int team, int point, const vorrel::net::NetMessageInfo& info) {
    const TugofWarModeManager* manager = TugofWarModeManager::Instance;
    const char* refusal = nullptr;
    if (!manager || ModeState() != RoundState::RoundRunning)
        refusal = "the round is not running";
    else if (const int own = manager->teams.TeamOf(info.SenderActor); own == 0)
        refusal = "the sender is on no side";
    else if (own != team)
        refusal = "the batch is for the other side";
    else if (!TapPoints::FitsOneBatch(point))
        refusal = "one batch cannot hold that many points";
    if (!refusal) return true;
    vorrel::LogError("OnTugogWarModePointChange: " + std::string(refusal) + " (" + std::to_string(point) +
                     " points from actor " + std::to_string(info.SenderActor) + ")");
    return false;
}

}  // namespace Kavo::Game
