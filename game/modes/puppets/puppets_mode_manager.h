// The Puppets scene's manager: the shared round lifecycle with the doll's watch cycle on top.
// Every client runs the cycle by itself from the moment it sees the round running, and judges
// only its own player against it: whoever moves while the doll watches is eliminated, whoever
// crosses the finish line first is safe and wins at round over.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "game/modes/shared/mode_manager.h"
#include "game/modes/puppets/judge_state.h"

namespace Kavo::Game {

class PuppetsModeManager final : public ModeManager<PuppetsModeWindow> {
public:
    /// Seconds of one step of the doll's phase clock.
    static constexpr float PhaseTick = 0.1f;
    /// Seconds the doll's head takes to turn before the lamps switch.
    static constexpr float TurningTime = 0.3f;

    static vorrel::ContextStatic<PuppetsModeManager*> Instance;

    PuppetsModeManager();

    // The doll's cycle.
    JudgeState judgeState = JudgeState::None;
    /// Time left in the current phase.
    float curJudgeStateTime = 1;
    /// Frame time accumulated towards the next phase step.
    float countdownTimer = 0;
    /// Copy of the remaining play time "d", refreshed every frame.
    int remainGameTime = 0;
    /// The doll's call, recorded at the base length of its phase.
    std::shared_ptr<vorrel::AudioClip> audioClipShout;

    // The waiting room's doors, opened when the players enter the arena.
    vorrel::Weak<vorrel::GameObject> LeftDoor;
    vorrel::Weak<vorrel::GameObject> RightDoor;

    /// One frame of the doll's cycle (every client).
    void UpdateJudgeState();
    void UpdateIdle();
    void UpdateShout();
    void UpdateTurnAroundToCharacter();
    void UpdateMonitor();
    void UpdateTurnAroundToWall();
    /// Counts the current phase down by one step at most; when it is over, `nextJudgeState` starts
    /// and lasts `nextStateTime`. It writes no room property.
    void UpdateRoomPropertyType(JudgeState nextJudgeState, float nextStateTime);

    JudgeState CurJudgeState() const { return judgeState; }
    /// Starts a phase: its sound, and the doll's turn when it turns.
    void SetCurJudgeState(JudgeState value);
    using ModeManager::PlayAudio;
    /// Plays the doll's call for Shout, faster as the play time runs down.
    void PlayAudio(JudgeState judgeState);
    /// Eliminates the local player who moves while the doll watches (every client, own player).
    void CheckLocalCharacterIsDead();

    void OnCreate() override;
    void OnDestroy() override;

    /// The doll, labelled with the phase of its watch.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    /// The doll's cycle, then the check of the local player against it.
    void OnEveryFrame() override;
    /// Opens the waiting room's doors.
    void EnterToArena() override;
    /// Whoever has passed wins; everybody else is out.
    void GameOver() override;
    /// Every character is dead or has passed (an empty room too).
    bool RoundEndsEarly() override;
};

}  // namespace Kavo::Game
