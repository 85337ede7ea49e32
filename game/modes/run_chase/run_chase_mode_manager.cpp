/*
 * Runs the bomb turns on a phase clock that every client advances for itself, with the master
 * deciding who carries. UpdateTurn counts a phase down and BeginPhase enters the next; the master
 * also publishes it, and OnRoomKeyChanged answers the published phase with sounds and, at the
 * explosion, the local carrier's death. So bombState follows the local clock, and the room's value
 * never overwrites it. Carriers are known by the marker EffectId on the character: DeliverBombs
 * puts it on, attacks move it through tag, and OnRoundRunning takes it off the dead.
 */
#include "game/modes/run_chase/run_chase_mode_manager.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/property_keys.h"
#include "game/modes/run_chase/run_chase_mode.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

namespace {

using Keys = Client::Net::Extension::RoomPropertyType;

/// Seconds after the swing when the hit test runs.
constexpr float kDetectDelay = 0.1f;
/// Half the width and depth of the strip where players enter the arena.
constexpr float kEntryHalfWidth = 16;
// Around the default start line the strip runs from -16 to 16 in x and from -49.5 to -45.5 in z.
constexpr float kEntryHalfDepth = 2;
/// The master sees the two this much further apart than the ray reaches: the ground both can
/// cover while their positions travel to it.
constexpr float kReachAllowance = 2;

// The two reaches come to 2.5 for the attacker's ray and 4.5 for the master's check.
MarkerTag::Rules PassRules() {
    return {.marker = RunChaseModeManager::EffectId,
            .markedAttacks = true,
            .request = "RPC_PassBomb",
            .reach = RunChaseModeManager::AttackReach,
            .reachOnMaster = RunChaseModeManager::AttackReach + kReachAllowance,
            .cooldown = RunChaseModeManager::AttackCD,
            .lock = RunChaseModeManager::BomberLockTime};
}

// Asked afresh at each use, since another client can become master in the middle of a round.
bool IsMaster() { return vorrel::net::Net().IsMasterClient(); }

}  // namespace

vorrel::ContextStatic<RunChaseModeManager*> RunChaseModeManager::Instance;

RunChaseModeManager::RunChaseModeManager() : ModeManager(GameMode::RunChase), tag(PassRules()) {}

void RunChaseModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    // CallLater finds the hit test by this name, so it must match the string in TryAttack.
    BindCall("CheckDetect", [this] { CheckDetect(); });
    // A bomb passes while it burns.
    if (auto* view = Get<vorrel::net::NetView>())
        tag.Listen(*view, [this] { return StepState() == RoundState::RoundRunning && BombsBurn(bombState); });
}

void RunChaseModeManager::OnDestroy() {
    // A manager that has already taken over Instance must not be cleared by the old one's end.
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void RunChaseModeManager::OnEveryFrame() {
    UpdateTurn();
    CheckLocalFall(DeadHeight);
    tag.Watch(LocalCharacter(), vorrel::DeltaTime());
}

void RunChaseModeManager::UpdateTurn() {
    const bool running = StepState() == RoundState::RoundRunning;
    // Happens once, on the first frame that sees the round running. The target starts at the full
    // number of characters, so the first turn already drops by a whole step. This opening NewTurn
    // is set directly and not through BeginPhase, so it is not published; the first phase the room
    // hears of is CountDown.
    if (running && bombState == BomberState::None) {
        const int players = static_cast<int>(Character::Characters->size());
        const BombTargets targets = BombTargetsFor(players);
        AimPlyerThisRound = players;
        MinPlayer = targets.minPlayer;
        DeathPerRound = targets.deathPerRound;
        bombState = BomberState::NewTurn;
        curJudgeStateTime = BomberStateLength(BomberState::NewTurn);
        countdownTimer = 0;
    }
    remainGameTime = RunChaseMode::GameRunningTime();
    if (!running || bombState == BomberState::None) return;
    countdownTimer += vorrel::DeltaTime();
    // One step per frame at most; the remainder carries over.
    if (countdownTimer >= PhaseTick) {
        // However long the frame, a phase loses at most 0.1 s here, so slow clients run their
        // turns longer than the nominal length.
        curJudgeStateTime = std::max(0.0f, curJudgeStateTime - PhaseTick);
        countdownTimer -= PhaseTick;
    }
    if (curJudgeStateTime <= 0) BeginPhase(NextBomberState(bombState));
}

void RunChaseModeManager::BeginPhase(BomberState next) {
    bombState = next;
    curJudgeStateTime = BomberStateLength(next);
    // Leftover frame time is dropped, so each phase starts with its full length.
    countdownTimer = 0;
    const bool master = IsMaster();
    if (master) RunChaseMode::SetBombState(next);
    if (next == BomberState::CountDown) {
        DeliverBombs();
    } else if (next == BomberState::Bomb && master) {
        // Adds the explosion marker but leaves the bomb marker on: OnBombState reads it to decide
        // whether the local character dies, and OnRoundRunning clears it once the carrier is dead.
        for (Character* character : *Character::Characters)
            if (ShowsMarker(*character, EffectId)) SendMarkerSwitch(*character, ExplosionEffectId, true);
    }
}

void RunChaseModeManager::DeliverBombs() {
    const int alive = LivingCharacters();
    const bool master = IsMaster();
    // The round's end by survivors is tested only here, as the bombs would start to burn. The
    // other clients just return and wait for the master's change of state.
    if (alive <= MinPlayer) {
        if (master) SetCurState(RoundState::RoundOver);
        return;
    }
    // Every client follows the target, so that a client that becomes master carries it on.
    AimPlyerThisRound = NextSurvivorTarget(AimPlyerThisRound, DeathPerRound, alive, MinPlayer);
    // With a last target of 10, a drop of 2 and 8 alive, one step gives 8, but the target may be
    // at most one below the living, so it becomes 7 and one bomb goes out.
    if (!master) return;
    // The list is a member reused from turn to turn, so it has to be emptied first. Players who
    // are out or already carry a bomb are left off.
    candidates.clear();
    for (Character* character : *Character::Characters)
        if (!IsOut(*character) && !ShowsMarker(*character, EffectId)) candidates.push_back(character);
    vorrel::Random& random = Context().random;
    const double now = Context().clock.time;
    // Each pick is removed after its switch, so nobody gets two bombs in one turn, and the loop
    // ends early when there are fewer candidates than bombs.
    for (int k = BombsToHandOut(alive, AimPlyerThisRound); k > 0 && !candidates.empty(); --k) {
        const auto picked = candidates.begin() + random.Range(0, static_cast<int>(candidates.size()));
        tag.Switch(**picked, true, now);
        candidates.erase(picked);
    }
}

void RunChaseModeManager::OnRoundRunning() {
    // A carrier who died (by the explosion or a fall) takes its bomb out of play.
    for (Character* character : *Character::Characters)
        if (character->characterState() == CharacterState::Dead && ShowsMarker(*character, EffectId))
            SendMarkerSwitch(*character, EffectId, false);
}

bool RunChaseModeManager::RoundEndsEarly() { return NobodyLeftInPlay(); }

void RunChaseModeManager::OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) {
    if (key != Keys::BombState) return;
    // The value comes off the wire as a plain int, so it is checked before the cast and an unknown
    // number is ignored.
    const int phase = value.As<int>(Keys::BombState);
    if (IsBomberState(phase)) OnBombState(static_cast<BomberState>(phase));
}

void RunChaseModeManager::OnBombState(BomberState state) {
    vorrel::LogError("BomberState: " + std::string(BomberStateName(state)));
    PlayAudio(state);
    Character* local = LocalCharacter();
    // Each client eliminates only its own character, and does so on the published phase rather
    // than on its own clock.
    if (state == BomberState::Bomb && local && ShowsMarker(*local, EffectId)) EliminateLocalPlayer();
}

void RunChaseModeManager::PlayAudio(BomberState state) {
    if (!GameManager::Instance) return;
    if (state == BomberState::Warning) GameManager::Instance->PlayAudioFun(audioSource.Get(), audioClipBombCountDown, 1);
    if (state == BomberState::Bomb) GameManager::Instance->PlayAudioFun(audioSource.Get(), audioClipBomb, 1);
}

void RunChaseModeManager::TryAttack() {
    // Attack comes first, so the swing happens without a bomb too; the delayed hit test is
    // scheduled only if the swing was accepted and the player is on the attacking side.
    if (tag.Attack(LocalCharacter()) && tag.OnAttackingSide()) CallLater("CheckDetect", kDetectDelay);
}

void RunChaseModeManager::CheckDetect() { tag.CheckDetect(LocalCharacter()); }

void RunChaseModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    // Placed after the shared entry has run, so the spot in the strip is the one that stands.
    if (Character* local = LocalCharacter()) PlaceInStrip(*local, arenaStartLine, kEntryHalfWidth, kEntryHalfDepth);
}

void RunChaseModeManager::GameOver() {
    // Anyone not out when the round ends wins, so several survivors can win together.
    if (Character* local = LocalCharacter()) EndRoundForLocalPlayer(!IsOut(*local));
}

void RunChaseModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    AppendCarriers("bomb", EffectId, out);
}

}  // namespace Kavo::Game
