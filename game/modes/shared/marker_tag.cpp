/*
 * Works as a loop between two clients. Attack re-arms CheckDetect, whose ray sends the master at
 * most one request; OnRequest judges it by the master's own copies and timing and switches both
 * markers. The result reaches the attacker's `marked` only through Watch, so Watch has to keep
 * running for the side and the lock to stay right.
 */
#include "game/modes/shared/marker_tag.h"

#include <string>

#include "engine/core/context.h"
#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/modes/shared/characters_in_play.h"
#include "game/modes/shared/front_hit_test.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

void MarkerTag::Listen(vorrel::net::NetView& netView, std::function<bool()> handOverOpen) {
    view = &netView;
    open = std::move(handOverOpen);
    view->RegisterRpc(rules.request, [this](int targetId, const vorrel::net::NetMessageInfo& info) {
        OnRequest(targetId, info);
    });
}

void MarkerTag::Watch(const Character* local, float dt) {
    // `marked` starts false, so a character first seen with the marker counts as having just
    // gained it and is locked.
    if (local && ShowsMarker(*local, rules.marker) != marked) {
        marked = !marked;
        if (marked || rules.locksOnLoss) timers.Lock(rules.lock);
    }
    timers.Tick(dt);
}

bool MarkerTag::Attack(Character* local) {
    if (!local || !timers.Ready()) return false;
    timers.Attacked(rules.cooldown);
    local->animatorProcessor->Attack();
    requested = false;
    return true;
}

void MarkerTag::CheckDetect(Character* local) {
    if (!local || !view || requested || !OnAttackingSide()) return;
    // The ray starts half a metre behind the model, so that a player pressed close is met too.
    const FrontProbe ray{.shape = FrontProbe::Shape::Ray, .reach = rules.reach, .offset = {0, 1, -0.5f}};
    FrontHits(*local, ray, hits);
    for (Character* hit : hits) {
        // Someone who cannot take part does not shield the players behind: the search goes on to
        // the next hit.
        if (!MayTakePart(*hit, false)) continue;
        view->RPC(rules.request, vorrel::net::RpcTarget::MasterClient, hit->ID());
        requested = true;
        return;
    }
}

bool MarkerTag::MayTakePart(const Character& character, bool attacker) const {
    // With markedAttacks true the attacker must show the marker and the target must not; with
    // false both conditions turn round.
    return !IsOut(character) && ShowsMarker(character, rules.marker) == (attacker == rules.markedAttacks);
}

void MarkerTag::OnRequest(int targetId, const vorrel::net::NetMessageInfo& info) {
    if (!vorrel::net::Net().IsMasterClient() || !open || !open()) return;
    // The attacker is looked up by the message's sender, so a client can ask only on behalf of its
    // own character.
    Character* attacker = FindCharacter(info.SenderActor);
    Character* target = FindCharacter(targetId);
    if (!attacker || !target || attacker == target) return;
    const double now = vorrel::ClientContext::Current()->clock.time;
    if (!MayTakePart(*attacker, true) || masterLocks.Locked(attacker->ID(), now, rules.lock) ||
        !MayTakePart(*target, false) || !WithinReach(*attacker, *target, rules.reachOnMaster)) {
        vorrel::LogError(std::string(rules.request) + " refused from " + std::to_string(info.SenderActor) + " for " +
                         std::to_string(targetId));
        return;
    }
    // The one with the marker loses it, the other gets it, in one go on the master.
    Switch(*attacker, !rules.markedAttacks, now);
    // The master's copies have changed by now, so a repeated request from the same sender finds it
    // on the wrong side and is refused.
    Switch(*target, rules.markedAttacks, now);
}

void MarkerTag::Switch(Character& character, bool shown, double now) {
    SendMarkerSwitch(character, rules.marker, shown);
    masterLocks.Changed(character.ID(), now);
}

}  // namespace Kavo::Game
