// The run chase scene's manager: the shared round lifecycle with the bomb turns on top. The
// master hands the bombs out at the start of each turn, and it alone moves a bomb from one
// player to another: a carrier's attack asks the master for the pass ("RPC_PassBomb"), which
// the master grants only to a living carrier past its lock, towards a living player without a
// bomb within reach (game/modes/shared/marker_tag.h). When the bomb goes off, each client kills
// its own character if it carries one. Survivors win when a turn starts with the round's
// minimum of players or fewer alive.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/context_static.h"
#include "engine/math/vector.h"
#include "game/modes/run_chase/bomb_turn.h"
#include "game/modes/run_chase/run_chase_mode_window.h"
#include "game/modes/shared/marker_tag.h"
#include "game/modes/shared/mode_manager.h"

namespace Kavo::Game {

class RunChaseModeManager final : public ModeManager<RunChaseModeWindow> {
public:
    /// The scene view id of the manager's network view, which carries the pass requests.
    static constexpr int ViewId = 2;
    /// Mode marker 0: the character carries a bomb; marker 1: the bomb went off on it.
    static constexpr int EffectId = 0;
    static constexpr int ExplosionEffectId = 1;
    /// Seconds between two attacks, and during which a fresh carrier cannot pass the bomb on.
    static constexpr float AttackCD = 1.0f;
    static constexpr float BomberLockTime = 1.0f;
    /// The attack's ray: from half a metre behind the model at chest height, this far forward.
    static constexpr float AttackReach = 2.5f;
    /// Seconds of one step of the turn's phase clock.
    static constexpr float PhaseTick = 0.1f;

    static vorrel::ContextStatic<RunChaseModeManager*> Instance;

    RunChaseModeManager();

    std::shared_ptr<vorrel::AudioClip> audioClipBombCountDown;
    std::shared_ptr<vorrel::AudioClip> audioClipBomb;
    /// This client's copy of the turn phase.
    BomberState bombState = BomberState::None;
    /// Centre of the strip where players enter the arena.
    vorrel::Vector3 arenaStartLine{0, 1, -47.5f};
    /// Below this height the local character dies.
    float DeadHeight = -5;
    int remainGameTime = 0;
    /// Seconds left in the current phase, and frame time towards its next step.
    float curJudgeStateTime = 1;
    float countdownTimer = 0;
    /// The survivors the current turn aims at, how much that drops each turn, and the round's last.
    int AimPlyerThisRound = 0;
    int DeathPerRound = 1;
    int MinPlayer = 1;

    /// The local character carries a bomb, as last seen.
    bool OwnBomb() const { return tag.Marked(); }
    /// The attack button: a swing, and with a bomb the hit test a moment later.
    void TryAttack();
    bool CanAttack() const { return tag.CanAttack(); }
    /// The hit test of the attack: asks the master to pass the bomb to the first player ahead
    /// who may take it.
    void CheckDetect();

    using ModeManager::PlayAudio;
    void PlayAudio(BomberState state);

    void OnCreate() override;
    void OnDestroy() override;

    /// The bombs, at their carriers.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    /// Clears the bombs of carriers who died.
    void OnRoundRunning() override;
    bool RoundEndsEarly() override;
    void OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) override;
    void EnterToArena() override;
    void GameOver() override;

private:
    /// One frame of the turn machine (every client; the master's writes reach the others).
    void UpdateTurn();
    /// A new phase begins on this client.
    void BeginPhase(BomberState next);
    /// As the bombs start to burn: the turn's target; on the master the round's end or the bombs.
    void DeliverBombs();
    /// The reaction of every client to a published phase.
    void OnBombState(BomberState state);

    MarkerTag tag;
    std::vector<Character*> candidates;
};

}  // namespace Kavo::Game
