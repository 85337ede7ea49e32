/*
 * Runs a killer as a small state machine: patrol, wait at a hiding spot, or chase by one of three
 * rules. Radar events fill the close and far lists and an RPC fills the list of players who have
 * seen the killer. Each frame ReOrder cleans and sorts these lists before the owner's UpdateState
 * reads them. The owner streams its task, rule, timers and target; other clients apply them
 * through the same Change and Choose methods, so alarms and the chase sound work there too.
 */
#include "game/modes/hide_and_seek/killer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode_manager.h"
#include "game/modes/hide_and_seek/hide_point.h"
#include "game/modes/hide_and_seek/killer_radar.h"
#include "game/modes/hide_and_seek/killer_rules.h"
#include "game/modes/shared/characters_in_play.h"

namespace Kavo::Game {

using vorrel::Transform;
using vorrel::Vector3;
using vorrel::net::NetMessageInfo;

namespace {

/// What blocks a killer's or a player's sight: scenery, walls and living players.
constexpr vorrel::LayerMask kSightLayers = vorrel::LayerBit(vorrel::Layers::Default) |
                                           vorrel::LayerBit(vorrel::Layers::Player) |
                                           vorrel::LayerBit(vorrel::Layers::Wall);
/// Sight runs a metre above the feet of both ends.
constexpr Vector3 kSightHeight{0, 1, 0};
/// Streamed timers are taken within this many seconds; no rule waits longer.
constexpr float kLongestStreamedTime = 60.0f;

bool IsDead(const Character& c) { return c.characterState() == CharacterState::Dead; }

Character* CharacterOf(Transform* t) { return t ? t->Owner().Get<Character>() : nullptr; }

// Keeps a streamed timer in range: 75 becomes 60 and -1 becomes 0. NaN is tested first because
// std::clamp would let it through.
float BoundedTime(float seconds) { return std::isfinite(seconds) ? std::clamp(seconds, 0.0f, kLongestStreamedTime) : 0; }

// Counts living characters by their colliders on the Player layer; the Character must sit on the
// collider's own object.
int LivingPlayersNear(Vector3 point) {
    int count = 0;
    for (vorrel::Collider* collider :
         vorrel::CurrentPhysics().OverlapSphere(point, Killer::CrowdRadius, vorrel::LayerBit(vorrel::Layers::Player)))
        if (const Character* c = collider->gameObject().Get<Character>(); c && !IsDead(*c)) ++count;
    return count;
}

}  // namespace

// Tests the view cone first and casts the line only for what lies inside it. With Front false the
// forward vector is turned round, so the same cone looks behind the attacker.
bool Killer::UmbrellaDetect(const Transform& attacker, const Transform& attacked, float angle, float radius,
                            bool Front) {
    const Vector3 from = attacker.Position();
    const Vector3 to = attacked.Position();
    const Vector3 forward = attacker.Forward();
    if (!InViewCone(to - from, Front ? forward : -forward, angle, radius)) return false;
    const Vector3 start = from + kSightHeight;
    const Vector3 end = to + kSightHeight;
    // On one place there is no line for anything to stand in.
    if ((end - start).SqrLength() < 1e-8f) return true;
    vorrel::RaycastHit hit;
    // A line that hits nothing counts as not seen: the attacked object needs a collider on one of
    // the sight layers, and it must be the first thing hit.
    if (!vorrel::CurrentPhysics().Linecast(start, end, hit, kSightLayers)) return false;
    return hit.transform() == &attacked;
}

// Null is refused up front, so an entry whose character is gone cannot pass for a match.
bool Killer::Holds(const Characters& list, const Character* c) {
    return c && std::find(list.begin(), list.end(), c) != list.end();
}

void Killer::Remove(Characters& list, const Character* c) {
    std::erase_if(list, [c](const vorrel::Weak<Character>& entry) { return entry == c; });
}

// Entries are dereferenced without a test, so expired ones must be erased beforehand, as ReOrder
// does. Squared lengths give the same order as lengths and save the roots.
void Killer::SortByDistance(Characters& list, Vector3 from) {
    std::sort(list.begin(), list.end(), [from](const vorrel::Weak<Character>& a, const vorrel::Weak<Character>& b) {
        return (a->transform().Position() - from).SqrLength() < (b->transform().Position() - from).SqrLength();
    });
}

void Killer::OnCreate() {
    view = Get<vorrel::net::NetView>();
    agent = Get<vorrel::NavMeshAgent>();
    // The arrival tests in UpdatePartol and UpdateHide compare with this same distance; an agent
    // that halted farther out would not count as arrived.
    if (agent) agent->stoppingDistance = StopDistance;
    if (KillerRadar* small = CharacterSmallRadar.Get()) {
        small->ObjectEnter += KillerRadar::Subscribers(this, &Killer::MonitorPlayerEnterSmallCircle);
        small->ObjectExit += KillerRadar::Subscribers(this, &Killer::MonitorPlayerExitSmallCircle);
    }
    if (KillerRadar* large = CharacterLargeRadar.Get()) {
        large->ObjectEnter += KillerRadar::Subscribers(this, &Killer::MonitorPlayerEnterLargeCircle);
        large->ObjectExit += KillerRadar::Subscribers(this, &Killer::MonitorPlayerExitLargeCircle);
    }
    if (view)
        view->RegisterRpc("RPC_Seekiller", [this](int id, const NetMessageInfo& info) { ReceiveSeekiller(id, info); });
}

void Killer::OnStart() {
    if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance) manager->Killers.push_back(this);
}

void Killer::OnDestroy() {
    // The manager's list holds plain pointers, so the killer has to leave it before it goes.
    if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance) std::erase(manager->Killers, this);
    if (KillerRadar* small = CharacterSmallRadar.Get()) {
        small->ObjectEnter -= KillerRadar::Subscribers(this, &Killer::MonitorPlayerEnterSmallCircle);
        small->ObjectExit -= KillerRadar::Subscribers(this, &Killer::MonitorPlayerExitSmallCircle);
    }
    if (KillerRadar* large = CharacterLargeRadar.Get()) {
        large->ObjectEnter -= KillerRadar::Subscribers(this, &Killer::MonitorPlayerEnterLargeCircle);
        large->ObjectExit -= KillerRadar::Subscribers(this, &Killer::MonitorPlayerExitLargeCircle);
    }
}

// The order matters: the agent follows ownership first, then the lists are cleaned, and only then
// does the owner decide. The ignore list ages last, so this frame's decisions still respect it.
void Killer::OnUpdate() {
    FollowOwnership();
    ReOrder();
    if (view && view->IsMine()) UpdateState();
    UpdateIngore();
}

void Killer::FollowOwnership() {
    // Compared each frame because ownership can move to another client; an agent left on elsewhere
    // would steer a killer that this client does not own.
    const bool mine = view && view->IsMine();
    if (agent && agent->Enabled() != mine) agent->SetEnabled(mine);
}

// Only the owner moves the killer to its release point. The change to Portal is what starts
// UpdateState acting, since Ready does nothing there.
void Killer::Release() {
    if (agent && view && view->IsMine()) agent->Warp(ReleasePoint);
    ChangeTask(KillerTask::Portal);
}

// ---- task, chase rule and target ----

void Killer::ChangeTask(KillerTask t) {
    // Stream updates repeat the current task, and a repeat must not reset the chase rule or drop
    // the target.
    if (t == Task) return;
    KillerTimer = 0;
    WarningTime = 0;
    // A chase keeps the target it finds, because FindPlayer chooses one before changing the task;
    // going on patrol drops it.
    if (t == KillerTask::Chase) {
        chasestate = ChaseState::GoAfterPlayer;
    } else if (t == KillerTask::Portal) {
        if (agent) agent->speed = StandSpeed;
        ClearTarget();
        SetMoveAnimation();
    }
    Task = t;
}

// The alarm belongs to the change into Redlight. As ReadStream also comes through here, other
// clients hear it when the streamed rule changes, and hear it once.
void Killer::ChangeChaseState(ChaseState s) {
    if (s == chasestate) return;
    KillerTimer = 0;
    WarningTime = 0;
    chasestate = s;
    if (s == ChaseState::Redlight)
        if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance)
            manager->PlayAShot(nullptr, HideAndSeekModeManager::RedlightAlarmClip);
}

bool Killer::MayTarget(const Character* c) const { return c && !Holds(IgnoreCharacters, c) && !IsDead(*c); }

// A refusal leaves the current target in place, so callers can try one candidate after another.
bool Killer::ChooseTarget(Character* c) {
    if (!MayTarget(c)) return false;
    SetTarget(c);
    return true;
}

void Killer::ClearTarget() {
    if (TargetCharacter) SetTarget(nullptr);
}

// Sets the target and keeps the local chase sound in step. If the target changes from the local
// player to someone else, the sound stops here unless another killer still has the local player as
// its target.
void Killer::SetTarget(Character* c) {
    Character* before = TargetCharacter.Get();
    TargetCharacter = c;
    if (before == c) return;
    HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance;
    vorrel::AudioSource* chaseSound = manager ? manager->BeenChase.Get() : nullptr;
    if (!chaseSound) return;
    // The sound is for the hunted player alone: other clients do not own this character and go on
    // to the stop test.
    if (c && c->IsMine()) {
        if (!chaseSound->IsPlaying()) chaseSound->Play();
        return;
    }
    if (!before || !before->IsMine()) return;
    // The sound stops once no killer is after the local player.
    for (const Killer* other : manager->Killers)
        if (other != this && other->TargetCharacter == before) return;
    chaseSound->Stop();
}

// The task changes even when the player is refused. UpdateChase then looks for a target itself and
// returns to patrol if there is none; the result tells DectPlayer whether to try the next player.
bool Killer::FindPlayer(Character* c) {
    const bool accepted = ChooseTarget(c);
    ChangeTask(KillerTask::Chase);
    return accepted;
}

// Goes to all clients, as the owner needs the entry for its chase rules and the sender needs it so
// that HasSeen stops CheckBeenSeen from sending again.
void Killer::SeeKiller(Character* c) {
    if (c && view) view->RPC("RPC_Seekiller", vorrel::net::RpcTarget::All, c->ID());
}

// Sends the order through the victim's own view and does not change its state here. The target is
// dropped at once, without waiting for the death to show.
void Killer::KillCharacter(Character* c) {
    if (!c) return;
    // The order has gone out once already when this client's copy has its dead flag.
    if (c->netViewProcessor && !c->inputProcessor->IsDead())
        c->netViewProcessor->RPC("RPC_PlayerDead", vorrel::net::RpcTarget::All);
    if (TargetCharacter == c) ClearTarget();
}

void Killer::ReceiveSeekiller(int id, const NetMessageInfo& info) {
    Character* seer = FindCharacter(id);
    if (!seer) return;
    // A sighting counts only from the client that owns the character: for a character of actor 2,
    // a message sent by actor 4 is refused and logged.
    if (!seer->netViewProcessor || seer->netViewProcessor->OwnerActorNr() != info.SenderActor) {
        vorrel::LogWarning("RPC_Seekiller refused: sent by actor " + std::to_string(info.SenderActor) +
                           " for the character of actor " + std::to_string(id));
        return;
    }
    if (!HasSeen(seer)) SeeMeCharacter.emplace_back(seer);
}

// ---- the radars ----

void Killer::MonitorPlayerEnterLargeCircle(Transform* entered) {
    Character* c = CharacterOf(entered);
    // The check comes before the alarm, so a character already listed does not set it off again.
    if (!c || Holds(FarCharacter, c)) return;
    FarCharacter.emplace_back(c);
    if (c->IsMine())
        if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance)
            manager->PlayAShot(nullptr, HideAndSeekModeManager::NearAlarmClip);
}

void Killer::MonitorPlayerExitLargeCircle(Transform* left) {
    Character* c = CharacterOf(left);
    if (!c) return;
    Remove(FarCharacter, c);
    // Leaving the large circle ends the pursuit under any chase rule; the next UpdateChase picks
    // someone else or goes back to patrol.
    if (TargetCharacter == c) ClearTarget();
}

void Killer::MonitorPlayerEnterSmallCircle(Transform* entered) {
    Character* c = CharacterOf(entered);
    if (c && !Holds(CloseCharacter, c)) CloseCharacter.emplace_back(c);
}

void Killer::MonitorPlayerExitSmallCircle(Transform* left) {
    Character* c = CharacterOf(left);
    if (!c) return;
    Remove(CloseCharacter, c);
    // Stepping out of the small circle is an escape only under SilenceKill. Under the other rules
    // the character just leaves the list.
    if (TargetCharacter == c && Task == KillerTask::Chase && chasestate == ChaseState::SilenceKill) LetTargetSlip();
}

// The rule is ended first, so that happens even if the target no longer exists. The player is then
// ignored for a while and its sighting forgotten, so a new look at the killer is reported afresh.
void Killer::LetTargetSlip() {
    Character* target = TargetCharacter.Get();
    ChangeChaseState(ChaseState::GoAfterPlayer);
    if (!target) return;
    if (!Holds(IgnoreCharacters, target)) IgnoreCharacters.emplace_back(target);
    Remove(SeeMeCharacter, target);
    ClearTarget();
}

// ---- every client's upkeep ----

void Killer::ReOrder() {
    // The dead and the departed are nobody a killer perceives.
    auto gone = [](const vorrel::Weak<Character>& c) { return !c || IsDead(*c); };
    const Vector3 at = transform().Position();
    for (Characters* list : {&CloseCharacter, &FarCharacter, &SeeMeCharacter}) {
        std::erase_if(*list, gone);
        SortByDistance(*list, at);
    }
    // The dead may stay here, since MayTarget refuses them anyway; entries are dropped when the
    // character is gone or the timer clears the list.
    std::erase_if(IgnoreCharacters, [](const vorrel::Weak<Character>& c) { return !c; });
}

// One timer serves the whole list and a new entry does not restart it: a player added one second
// before it runs out is ignored for about one second.
void Killer::UpdateIngore() {
    if (IgnoreCharacters.empty()) return;
    IgnoreTimer += vorrel::DeltaTime();
    if (IgnoreTimer <= IgnoreTime) return;
    IgnoreTimer = 0;
    IgnoreCharacters.clear();
}

// ---- the owner's decisions ----

void Killer::UpdateState() {
    switch (Task) {
        case KillerTask::Portal: UpdatePartol(); break;
        case KillerTask::Wait: UpdateHide(); break;
        case KillerTask::Chase: UpdateChase(); break;
        case KillerTask::Ready: break;
    }
}

// Picks a goal if there is none, handles arrival, then looks for players. Looking comes last, so a
// player in view turns even a killer that has just chosen to hide to the chase.
void Killer::UpdatePartol() {
    if (!IsAgentWalking) AssignPathTarget();
    // While a path is still being worked out the remaining distance is not yet meaningful and
    // could read as an arrival.
    if (agent && !agent->PathPending() && agent->RemainingDistance() <= StopDistance) PartolReachTarget();
    DectPlayer();
}

// Sorted anew for each use, because the order depends on where the killer stands now.
void Killer::SortKeyPoints() {
    sortedPoints.clear();
    if (HideAndSeekModeManager* manager = HideAndSeekModeManager::Instance)
        for (Transform* point : manager->KeyPoints)
            if (point) sortedPoints.push_back(point);
    const Vector3 at = transform().Position();
    std::sort(sortedPoints.begin(), sortedPoints.end(), [at](const Transform* a, const Transform* b) {
        return (a->Position() - at).SqrLength() < (b->Position() - at).SqrLength();
    });
}

void Killer::AssignPathTarget() {
    Task = KillerTask::Portal;
    SortKeyPoints();
    crowdCounts.clear();
    // Counts are stored in the order of sortedPoints, so the chosen index fits both lists.
    for (const Transform* point : sortedPoints) crowdCounts.push_back(LivingPlayersNear(point->Position()));
    const int chosen = MostCrowdedPoint(crowdCounts);
    // With no point chosen IsAgentWalking stays false, and UpdatePartol tries again next frame.
    if (chosen >= 0) AgentWalking(sortedPoints[static_cast<size_t>(chosen)]->Position());
}

void Killer::AgentWalking(Vector3 position) {
    if (!agent) return;
    // Arrival stops the agent, so a new walk has to release it again.
    agent->isStopped = false;
    agent->SetDestination(position);
    IsAgentWalking = true;
}

// Ends the walk and rolls for what comes next. A teleport is tried only with nobody in the far
// list, and it rules out hiding this time. If neither roll succeeds, the cleared walking flag
// makes the next UpdatePartol choose another goal.
void Killer::PartolReachTarget() {
    vorrel::LogError("ReachTarget");
    if (agent) agent->isStopped = true;
    IsAgentWalking = false;
    vorrel::Random& random = Context().random;
    if (FarCharacter.empty() && random.Chance(TeleportRate)) {
        TeleportToTeleportPoint();
        return;
    }
    KillerRadar* spots = HidePointRadar.Get();
    if (!spots) return;
    spots->ReOrder();
    if (!spots->Targets.empty() && random.Chance(HideRate)) {
        vorrel::LogError("Hide");
        StartHide();
    }
}

void Killer::TeleportToTeleportPoint() {
    Task = KillerTask::Portal;
    SortKeyPoints();
    const int point = TeleportPoint(static_cast<int>(sortedPoints.size()), Context().random);
    if (point >= 0 && agent) agent->Warp(sortedPoints[static_cast<size_t>(point)]->Position());
}

void Killer::StartHide() {
    // UpdateHide leaves this flag set when a watch ends, so it must be cleared before the next one
    // or the walk to the spot would be skipped.
    IsWatching = false;
    Task = KillerTask::Wait;
    KillerRadar* spots = HidePointRadar.Get();
    if (spots) spots->ReOrder();
    if (!spots || spots->Targets.empty()) {
        // Nowhere to hide from here: back to the patrol.
        Task = KillerTask::Portal;
        return;
    }
    vorrel::GameObject* spot = spots->Targets.front().Get();
    HidePoint = spot->Get<Kavo::Game::HidePoint>();
    AgentWalking(spot->transform.Position());
}

// Goes through three steps on successive frames: walk to the spot, turn and start watching on
// arrival, then count the watch time until the patrol resumes. Players are looked for throughout,
// so a sighting can end any of them.
void Killer::UpdateHide() {
    if (IsWatching) {
        WatchTime += vorrel::DeltaTime();
        if (WatchTime > WatchThreshold) {
            WatchTime = 0;
            Task = KillerTask::Portal;
        }
    } else if (!IsAgentWalking) {
        StartHide();
    } else if (agent && !agent->PathPending() && agent->RemainingDistance() <= StopDistance) {
        agent->isStopped = true;
        IsAgentWalking = false;
        if (HidePoint) {
            const Vector3 facing = HidePoint->WaitOriginDirection;
            const Vector3 flat{facing.x, 0, facing.z};
            // The height is dropped to keep the killer upright. A direction of {0, 1, 0} becomes
            // {0, 0, 0}, which gives no heading, so the killer keeps the one it has.
            if (flat.SqrLength() > 1e-6f) transform().SetRotation(vorrel::Quaternion::LookRotation(flat));
        }
        IsWatching = true;
    }
    DectPlayer();
}

// A visible player in front is taken at once, while one behind has to stay there until WarningTime
// passes the threshold. An empty far list resets that time.
void Killer::DectPlayer() {
    if (FarCharacter.empty()) {
        WarningTime = 0;
        return;
    }
    bool behindCounted = false;
    // Nearest first: the first player the killer may take is the one it turns on.
    for (size_t i = 0; i < FarCharacter.size(); ++i) {
        Character* player = FarCharacter[i].Get();
        if (!player || IsDead(*player)) continue;
        if (UmbrellaDetect(transform(), player->transform(), ViewAngle, FrontDistanceThreshold, true)) {
            if (FindPlayer(player)) return;
        } else if (!behindCounted &&
                   UmbrellaDetect(transform(), player->transform(), ViewAngle, BackDistanceThreshold, false)) {
            // Only one player behind adds time per frame: with three of them and a frame of 0.02 s
            // the warning grows by 0.02, not 0.06.
            behindCounted = true;
            WarningTime += vorrel::DeltaTime();
            if (WarningTime > WarningThreshold && FindPlayer(player)) return;
        }
    }
}

// Searches just the first list that is not empty, in the order close, seen, far, even if nobody in
// it may be targeted.
void Killer::AcquireTarget() {
    Characters* perceived = !CloseCharacter.empty()   ? &CloseCharacter
                            : !SeeMeCharacter.empty() ? &SeeMeCharacter
                            : !FarCharacter.empty()   ? &FarCharacter
                                                      : nullptr;
    if (!perceived) return;
    Character* nearest = nullptr;
    for (const vorrel::Weak<Character>& entry : *perceived) {
        Character* c = entry.Get();
        if (!MayTarget(c)) continue;
        if (Eye && UmbrellaDetect(*Eye, c->transform(), ViewAngle, FrontDistanceThreshold, true)) {
            ChooseTarget(c);
            return;
        }
        // Remembered in case no one is in sight. With A ignored, B behind a wall and C visible, C
        // is taken; if C were hidden too, it would be B.
        if (!nearest) nearest = c;
    }
    if (nearest) ChooseTarget(nearest);
}

// Settles the target before any rule runs, so the three rule methods can rely on a living one. The
// rule in force is kept when the target is replaced here.
void Killer::UpdateChase() {
    if (TargetCharacter && IsDead(*TargetCharacter)) ClearTarget();
    if (!TargetCharacter) AcquireTarget();
    Character* target = TargetCharacter.Get();
    if (!target) {
        ChangeTask(KillerTask::Portal);
        return;
    }
    if (agent) {
        // Set again each frame because the target moves.
        agent->SetDestination(target->transform().Position());
        agent->stoppingDistance = StopDistance;
        // A killer that stood watching walks again once it chases.
        agent->isStopped = false;
    }
    switch (chasestate) {
        case ChaseState::GoAfterPlayer: GoAfterPlayer(); break;
        case ChaseState::SilenceKill: SilenceKill(); break;
        case ChaseState::Redlight: Redlight(); break;
        case ChaseState::None: break;
    }
}

void Killer::GoAfterPlayer() {
    Character* target = TargetCharacter.Get();
    // A killer that its target has seen uses the higher speed rate, and this is worked out again
    // each frame.
    if (agent) agent->speed = StandSpeed * (HasSeen(target) ? HighlySpeedupRate : SlightSpeedupRate);
    const float dt = vorrel::DeltaTime();
    if (!CloseCharacter.empty()) {
        // Someone else stands closer than the target: the nearest close player who may be targeted
        // takes over, and if all are refused the old target stays.
        if (!IsClose(target))
            for (const vorrel::Weak<Character>& close : CloseCharacter)
                if (ChooseTarget(close.Get())) break;
        KillerTimer += dt;
        // The time runs while anyone is close and does not restart when the target changes.
        // Whether the final target has seen the killer decides between Redlight and SilenceKill.
        if (KillerTimer > CloseTime)
            ChangeChaseState(HasSeen(TargetCharacter.Get()) ? ChaseState::Redlight : ChaseState::SilenceKill);
        return;
    }
    // Nobody is close, so the next approach has to build up its full time again.
    KillerTimer = 0;
    if (Eye && UmbrellaDetect(*Eye, target->transform(), ViewAngle, CloseSightRadius, true)) {
        // One glimpse resets the count, so the target must stay out of sight for LoseSightTime
        // without a break. A killer without an Eye gets no glimpses.
        WarningTime = 0;
        return;
    }
    WarningTime += dt;
    if (WarningTime > LoseSightTime) {
        WarningTime = 0;
        ClearTarget();
    }
}

void Killer::SilenceKill() {
    Character* target = TargetCharacter.Get();
    // The exit handler deals with a target stepping out; this also catches one that was not close
    // when the rule began, as when the close players were all on the ignore list.
    if (!IsClose(target)) {
        LetTargetSlip();
        return;
    }
    KillerTimer += vorrel::DeltaTime();
    // Two things kill here: staying close for longer than RuleTime, or seeing the killer before
    // that. Getting out of the small circle in time is the way to survive.
    if (KillerTimer > RuleTime) {
        KillerTimer = 0;
        chasestate = ChaseState::GoAfterPlayer;
        KillCharacter(target);
        ClearTarget();
    } else if (HasSeen(target)) {
        // It turned round and saw the killer.
        KillerTimer = 0;
        chasestate = ChaseState::GoAfterPlayer;
        KillCharacter(target);
    }
}

// While the rule lasts any close player who is not idle is killed, the target or not. Those still
// close at the end go on the ignore list, so the killer turns away from them.
void Killer::Redlight() {
    KillerTimer += vorrel::DeltaTime();
    if (KillerTimer > RuleTime) {
        // Also sets KillerTimer back to zero, ready for the next approach.
        ChangeChaseState(ChaseState::GoAfterPlayer);
        for (const vorrel::Weak<Character>& close : CloseCharacter)
            if (!Holds(IgnoreCharacters, close.Get())) IgnoreCharacters.push_back(close);
        ClearTarget();
        return;
    }
    for (size_t i = 0; i < CloseCharacter.size(); ++i) {
        Character* c = CloseCharacter[i].Get();
        // This can hold for several frames running; KillCharacter sends no further order once the
        // dead flag is set.
        if (c && c->characterState() != CharacterState::Idle && !IsDead(*c)) KillCharacter(c);
    }
}

void Killer::SetMoveAnimation() {
    if (auto* animator = gameObject().GetInChildren<vorrel::Animator>(true)) animator->SetBool("Move", true);
}

// ---- the state stream ----

void Killer::OnSerializeView(vorrel::net::NetStream& stream, const NetMessageInfo&) {
    if (stream.IsReading()) {
        ReadStream(stream);
        return;
    }
    // ReadStream takes these six values in this same order and with the same types, so a change
    // here has to be made there too. A target of -1 means none.
    stream.SendNext(static_cast<int32_t>(Task));
    stream.SendNext(static_cast<int32_t>(chasestate));
    stream.SendNext(WarningTime);
    stream.SendNext(WatchTime);
    stream.SendNext(KillerTimer);
    const Character* target = TargetCharacter.Get();
    stream.SendNext(static_cast<int32_t>(target ? target->ID() : -1));
}

// Reads all six values before judging any, so a refused one does not shift those behind it.
void Killer::ReadStream(vorrel::net::NetStream& stream) {
    const int32_t task = stream.ReceiveNext<int32_t>();
    const int32_t chase = stream.ReceiveNext<int32_t>();
    const float warning = stream.ReceiveNext<float>();
    const float watch = stream.ReceiveNext<float>();
    const float timer = stream.ReceiveNext<float>();
    const int32_t target = stream.ReceiveNext<int32_t>();
    // The test relies on Ready being the lowest task and Chase the highest; a task added outside
    // that range would be ignored. The task goes before the rule because entering Chase sets the
    // rule to GoAfterPlayer.
    if (task >= static_cast<int32_t>(KillerTask::Ready) && task <= static_cast<int32_t>(KillerTask::Chase))
        ChangeTask(static_cast<KillerTask>(task));
    else
        vorrel::LogError("Killer task: unknown value " + std::to_string(task) + " ignored");
    if (chase >= static_cast<int32_t>(ChaseState::None) && chase <= static_cast<int32_t>(ChaseState::Redlight))
        ChangeChaseState(static_cast<ChaseState>(chase));
    else
        vorrel::LogError("Killer chase state: unknown value " + std::to_string(chase) + " ignored");
    // The timers come after the task and the rule, since both changes set them to zero and would
    // wipe out the streamed values.
    WarningTime = BoundedTime(warning);
    WatchTime = BoundedTime(watch);
    KillerTimer = BoundedTime(timer);
    // An id with no character on this client leaves the target unchanged, and ChooseTarget may
    // still refuse one that is dead or ignored here.
    if (target == -1)
        ClearTarget();
    else if (Character* c = FindCharacter(target))
        ChooseTarget(c);
}

}  // namespace Kavo::Game
