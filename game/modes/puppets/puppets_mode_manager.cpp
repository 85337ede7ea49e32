/*
 * Runs the doll's watch cycle on a local phase clock and judges the local player against it. Each
 * frame UpdateJudgeState picks one Update method by judgeState; that method names the next phase
 * and its length, UpdateRoomPropertyType counts the current one down, and at zero SetCurJudgeState
 * starts the sound and the doll's turn. The loop goes Idle, Shout, TurnAroundToCharacter, Monitor,
 * TurnAroundToWall and back to Idle. The phase stays on the client, while the round state and the
 * remaining play time are read from the room.
 */
#include "game/modes/puppets/puppets_mode_manager.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/tween/transform_tweens.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/modes/puppets/ghost_doll.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/modes/shared/characters_in_play.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

namespace {

/// Seconds the waiting room's doors take to open.
constexpr float kDoorOpenSeconds = 1.0f;
const vorrel::Vector3 kLeftDoorOpen{0, -90, 0};
const vorrel::Vector3 kRightDoorOpen{0, 90, 0};

}  // namespace

vorrel::ContextStatic<PuppetsModeManager*> PuppetsModeManager::Instance;

PuppetsModeManager::PuppetsModeManager() : ModeManager(GameMode::Puppets) {}

void PuppetsModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
}

void PuppetsModeManager::OnDestroy() {
    // Clears the pointer only while it still names this object, so a manager that has already
    // replaced it stays reachable.
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void PuppetsModeManager::OnEveryFrame() {
    // The phase moves first, so the player is judged against this frame's phase and not the last
    // one's.
    UpdateJudgeState();
    CheckLocalCharacterIsDead();
}

void PuppetsModeManager::UpdateJudgeState() {
    const bool running = PuppetsMode::ModeState() == RoundState::RoundRunning;
    // None is left once and never set again here, so the play time is written only by the client
    // that is master as its cycle starts; one that becomes master later does not restart the
    // clock.
    if (running && judgeState == JudgeState::None) {
        // The first phase starts silently, with the doll's back to the players.
        judgeState = JudgeState::Idle;
        curJudgeStateTime = GameUtil::IdleTime;
        if (vorrel::net::Net().IsMasterClient()) PuppetsMode::SetGameRunningTime(GameUtil::GameRunningTimePuppetMode);
    }
    // Refreshed before the switch, because UpdateIdle and PlayAudio both derive the call's speed
    // from it.
    remainGameTime = PuppetsMode::GameRunningTime();
    if (!running) return;
    switch (judgeState) {
        case JudgeState::Idle: UpdateIdle(); break;
        case JudgeState::Shout: UpdateShout(); break;
        case JudgeState::TurnAroundToCharacter: UpdateTurnAroundToCharacter(); break;
        case JudgeState::Monitor: UpdateMonitor(); break;
        case JudgeState::TurnAroundToWall: UpdateTurnAroundToWall(); break;
        case JudgeState::None: break;
    }
}

void PuppetsModeManager::UpdateIdle() {
    // With no play time left no call starts: the doll stays silent.
    const int step = ShoutSpeedStep(remainGameTime);
    // Below zero the phase clock is not advanced either, so Idle holds its remaining time until a
    // step is available again.
    if (step >= 0) UpdateRoomPropertyType(JudgeState::Shout, ShoutLength(step));
}

void PuppetsModeManager::UpdateShout() {
    UpdateRoomPropertyType(JudgeState::TurnAroundToCharacter, GameUtil::TurnAroundToCharacterTime);
}

void PuppetsModeManager::UpdateTurnAroundToCharacter() {
    UpdateRoomPropertyType(JudgeState::Monitor, GameUtil::MonitorTime);
}

void PuppetsModeManager::UpdateMonitor() { UpdateRoomPropertyType(JudgeState::TurnAroundToWall, GameUtil::TurnAroundToWall); }

void PuppetsModeManager::UpdateTurnAroundToWall() { UpdateRoomPropertyType(JudgeState::Idle, GameUtil::IdleTime); }

void PuppetsModeManager::UpdateRoomPropertyType(JudgeState nextJudgeState, float nextStateTime) {
    countdownTimer += vorrel::DeltaTime();
    // One step per frame at most, so long frames stretch the phases; the remainder carries over.
    if (countdownTimer >= PhaseTick) {
        // At 0.25 s a frame the phase still loses only 0.1 per frame, so a phase of 1 s takes
        // about ten frames, or 2.5 s. The clamp keeps the time left from going below zero.
        curJudgeStateTime = std::max(0.0f, curJudgeStateTime - PhaseTick);
        countdownTimer -= PhaseTick;
    }
    if (curJudgeStateTime <= 0) {
        SetCurJudgeState(nextJudgeState);
        curJudgeStateTime = nextStateTime;
        // Drops the remainder, so a backlog from long frames does not shorten the next phase.
        countdownTimer = 0;
    }
}

void PuppetsModeManager::SetCurJudgeState(JudgeState value) {
    // Starting the phase that already runs does nothing, so neither the call nor the turn can be
    // triggered twice.
    if (value == judgeState) return;
    judgeState = value;
    PlayAudio(value);
    const bool turning = value == JudgeState::TurnAroundToCharacter || value == JudgeState::TurnAroundToWall;
    // The lamps switch 0.3 s into the turn while the head needs a full second. Neither decides
    // when watching begins: that is the phase clock's move to Monitor.
    if (turning && GhostDoll::Instance) GhostDoll::Instance->Turn180(TurningTime);
}

void PuppetsModeManager::PlayAudio(JudgeState state) {
    vorrel::LogError("-----------------------");
    vorrel::LogError("PlayAudio ---------------" + std::string(JudgeStateName(state)));
    if (state != JudgeState::Shout) return;
    // remainGameTime has not changed since UpdateIdle chose the phase length in this same frame,
    // so both use the same step and the pitch fits the length.
    const int step = ShoutSpeedStep(remainGameTime);
    if (step >= 0 && GameManager::Instance)
        GameManager::Instance->PlayAudioFun(audioSource.Get(), audioClipShout, ShoutPitch(step));
}

void PuppetsModeManager::CheckLocalCharacterIsDead() {
    Character* local = LocalCharacter();
    if (!local || local->isPass || judgeState != JudgeState::Monitor) return;
    // Idle is the one character state that survives the watch; any other counts as moving.
    if (local->characterState() == CharacterState::Idle) return;
    if (EliminateLocalPlayer()) ShowResult(false);
}

void PuppetsModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    // Without a local character the doors stay shut on this client.
    if (!LocalCharacter()) return;
    if (LeftDoor) vorrel::RotateTo(LeftDoor->transform, kLeftDoorOpen, kDoorOpenSeconds);
    if (RightDoor) vorrel::RotateTo(RightDoor->transform, kRightDoorOpen, kDoorOpenSeconds);
}

void PuppetsModeManager::GameOver() {
    // Staying alive is not enough to win: the result is whether the player has passed.
    if (Character* local = LocalCharacter()) EndRoundForLocalPlayer(local->isPass);
}

bool PuppetsModeManager::RoundEndsEarly() { return NobodyLeftInPlay(); }

void PuppetsModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    ForEachActive<GhostDoll>(Context().world, [&](const GhostDoll& doll) {
        // The label comes from the manager because the doll itself holds no phase, only whether it
        // faces the players.
        out.push_back(Footprint("doll", doll.gameObject(), std::string(JudgeStateName(judgeState))));
    });
}

}  // namespace Kavo::Game
