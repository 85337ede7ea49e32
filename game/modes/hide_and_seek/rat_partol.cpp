/*
 * Runs a rat on two flags: nothing happens until isRelease is set, and IsAgentWalking then tells
 * whether a goal is under way. An idle rat draws a goal and a walking one is tested for arrival,
 * so a rat that arrives sets off again on the next frame. The mode manager supplies the key points
 * and holds a list in which the rat enters and removes itself.
 */
#include "game/modes/hide_and_seek/rat_partol.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/killer_rules.h"

namespace Kavo::Game {

void RatPartol::OnCreate() {
    if (!agent) agent = Get<vorrel::NavMeshAgent>();
    if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance) manager->Rats.push_back(this);
}

void RatPartol::OnDestroy() {
    // The manager's list holds the rat's bare address, so it must go before the rat does.
    if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance) std::erase(manager->Rats, this);
}

void RatPartol::OnUpdate() {
    vorrel::NavMeshAgent* legs = agent.Get();
    if (!isRelease || !legs) return;
    if (!IsAgentWalking) PickTarget();
    // A goal just set may still have its path pending; the distance left is read once that is
    // over.
    if (IsAgentWalking && !legs->PathPending() && legs->RemainingDistance() <= legs->stoppingDistance) {
        legs->isStopped = true;
        IsAgentWalking = false;
    }
}

void RatPartol::PickTarget() {
    HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance;
    if (!manager) return;
    sortedPoints.clear();
    for (vorrel::Transform* point : manager->KeyPoints)
        if (point) sortedPoints.push_back(point);
    vorrel::Random& random = Context().random;
    // A rat needs somewhere other than where it is: with one key point it stays.
    const int chosen = RatPoint(static_cast<int>(sortedPoints.size()), random);
    if (chosen < 0) return;
    const vorrel::Vector3 at = transform().Position();
    // Nearest first, so `chosen` is a rank by distance and index 0 is the point the rat is at.
    std::sort(sortedPoints.begin(), sortedPoints.end(), [at](const vorrel::Transform* a, const vorrel::Transform* b) {
        return (a->Position() - at).SqrLength() < (b->Position() - at).SqrLength();
    });
    // The integer draw leaves out its upper end, hence the + 1: whole offsets from -3 to 2.
    const vorrel::Vector3 offset(static_cast<float>(random.Range(GoalSpreadMin, GoalSpreadMax + 1)), 0,
                                 static_cast<float>(random.Range(GoalSpreadMin, GoalSpreadMax + 1)));
    agent->isStopped = false;
    agent->SetDestination(sortedPoints[static_cast<size_t>(chosen)]->Position() + offset);
    IsAgentWalking = true;
}

}  // namespace Kavo::Game
