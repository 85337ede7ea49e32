/*
 * Runs the hat rules on top of the shared round. Each frame every client copies the remaining
 * time, checks for a fall and lets the tag helper watch the local character. While the round runs,
 * the master also sorts the living into wearers and others and hands out missing hats. The attack
 * button goes through the same helper and, for a hatless player, schedules three hit tests. At the
 * end each client judges its own player.
 */
#include "game/modes/catch_hat/catch_hat_mode_manager.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/modes/catch_hat/catch_hat_mode.h"
#include "game/modes/catch_hat/hat_rules.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_view.h"

namespace Kavo::Game {

namespace {

/// Seconds after the swing when the hit tests run.
constexpr float kDetectDelays[] = {0.1f, 0.2f, 0.3f};
/// Half the width and depth of the strip where players enter the arena.
constexpr float kEntryHalfWidth = 16;
constexpr float kEntryHalfDepth = 2;
/// The master sees the two this much further apart than the ray reaches: the ground both can
/// cover while their positions travel to it.
constexpr float kReachAllowance = 2;

// The attacker's ray reaches 2.5, while the master accepts a distance of up to 2.5 + 2 = 4.5.
MarkerTag::Rules StealRules() {
    return {.marker = CatchHatModeManager::EffectId,
            .markedAttacks = false,
            .request = "RPC_StealHat",
            .reach = CatchHatModeManager::AttackReach,
            .reachOnMaster = CatchHatModeManager::AttackReach + kReachAllowance,
            .cooldown = CatchHatModeManager::AttackCD,
            .lock = CatchHatModeManager::HatLockTime,
            .locksOnLoss = true};
}

}  // namespace

vorrel::ContextStatic<CatchHatModeManager*> CatchHatModeManager::Instance;

CatchHatModeManager::CatchHatModeManager() : ModeManager(GameMode::CatchHat), tag(StealRules()) {}

void CatchHatModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    // TryAttack schedules the hit tests by this name, so the two strings must match.
    BindCall("CheckDetect", [this] { CheckDetect(); });
    if (auto* view = Get<vorrel::net::NetView>())
        tag.Listen(*view, [this] { return StepState() == RoundState::RoundRunning; });
}

void CatchHatModeManager::OnDestroy() {
    // Cleared only while it still points here, so a manager that has since taken the slot keeps
    // it.
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

bool CatchHatModeManager::OwnHat(const Character& character) { return ShowsMarker(character, EffectId); }

void CatchHatModeManager::OnEveryFrame() {
    // Leaving None makes this run once, so later deaths or departures don't lower the hat count.
    // Every client stores it, so a new master already has it.
    if (CatchHatMode::ModeState() == RoundState::RoundRunning && bombState == BomberState::None) {
        MinPlayer = HatCount(static_cast<int>(Character::Characters->size()));
        bombState = BomberState::NewTurn;
    }
    remainGameTime = CatchHatMode::GameRunningTime();
    CheckLocalFall(DeadHeight);
    tag.Watch(LocalCharacter(), vorrel::DeltaTime());
}

void CatchHatModeManager::OnRoundRunning() { DeliverHat(); }

void CatchHatModeManager::DeliverHat() {
    wearers.clear();
    others.clear();
    for (Character* character : *Character::Characters) {
        if (character->characterState() == CharacterState::Dead) {
            // A wearer who died takes its hat out of play.
            if (OwnHat(*character)) SendMarkerSwitch(*character, EffectId, false);
            continue;
        }
        (OwnHat(*character) ? wearers : others).push_back(character);
    }
    vorrel::Random& random = Context().random;
    const double now = Context().clock.time;
    // With 3 hats and 2 living wearers, one more goes out. The loop also stops when no hatless
    // player remains, and erasing each pick keeps one player from being drawn twice.
    for (int k = HatsToHandOut(MinPlayer, static_cast<int>(wearers.size())); k > 0 && !others.empty(); --k) {
        const auto picked = others.begin() + random.Range(0, static_cast<int>(others.size()));
        vorrel::LogError("Hat");
        tag.Switch(**picked, true, now);
        others.erase(picked);
    }
    // Players given a hat above have left this list too, so it is empty as soon as the last
    // hatless player gets one, or when nobody is alive.
    if (others.empty()) SetCurState(RoundState::RoundOver);
}

bool CatchHatModeManager::RoundEndsEarly() { return NobodyLeftInPlay(); }

void CatchHatModeManager::TryAttack() {
    // The attack comes first so that a wearer still swings; only the hit tests depend on the side.
    if (!tag.Attack(LocalCharacter()) || !tag.OnAttackingSide()) return;
    for (float delay : kDetectDelays) CallLater("CheckDetect", delay);
}

void CatchHatModeManager::CheckDetect() { tag.CheckDetect(LocalCharacter()); }

void CatchHatModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    if (Character* local = LocalCharacter()) PlaceInStrip(*local, arenaStartLine, kEntryHalfWidth, kEntryHalfDepth);
}

void CatchHatModeManager::GameOver() {
    if (Character* local = LocalCharacter()) EndRoundForLocalPlayer(!IsOut(*local) && OwnHat(*local));
}

void CatchHatModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    AppendCarriers("hat", EffectId, out);
}

}  // namespace Kavo::Game
