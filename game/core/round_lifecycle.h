// The round every mode plays, written once: players gather in the waiting room, a countdown
// closes the room, players enter the arena, a second countdown starts the round, the round runs
// until its time is up or its end condition holds, and results are shown.
//
// The master client alone advances the round: it publishes the state and the three countdowns
// ("b", "c", "d") as room properties, and every client, the master included, reacts to the
// published state. Whoever is master runs the same steps from the published values, so a new
// master simply carries on.
//
// Each mode's scene manager derives from RoundLifecycle with its mode and adds its own rules by
// overriding the steps; the mode's values come from its row of the mode table.
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"
#include "game/core/game_mode.h"
#include "game/core/mode_round_settings.h"
#include "game/core/round_state.h"

namespace Kavo::Game {

class RoundLifecycle : public vorrel::Component {
public:
    /// The resource path of the player character template.
    static constexpr const char* CharacterTemplate = "Prefabs/Character";

    /// The lifecycle of the mode scene running on this client, if any.
    static vorrel::ContextStatic<RoundLifecycle*> Active;

    explicit RoundLifecycle(GameMode mode);

    GameMode Mode() const { return settings.mode; }
    const ModeRoundSettings& Settings() const { return settings; }

    // Scene values, set by the scene builder (the centre defaults to the mode's).
    vorrel::Vector3 waitingRoomCenter;
    /// The barrier that holds the players back until the round runs (where the mode has one).
    vorrel::Weak<vorrel::GameObject> startLine;
    vorrel::Weak<vorrel::AudioSource> audioSource;
    std::shared_ptr<vorrel::AudioClip> audioClipGetReady;

    // Time accumulated towards the next one-second tick of "b", "c" and "d".
    float enterArenaCountdownTimer = 0;
    float roundStartCountdownTimer = 0;
    float gameRunningTime = 0;

    /// Every client, on the manager's first frame: starts the game manager's mode, creates the
    /// local player and puts the round back to waiting for players.
    virtual void Initialize();
    /// Creates the local player's character in the waiting room.
    virtual void InitPlayer();
    /// The waiting step, every frame; acts on the master while players are awaited.
    virtual void CheckGameStart();
    /// Waits for more players, then starts the enter-arena countdown.
    vorrel::Routine WaitForMorePlayers();
    virtual void DoEnterArenaCountdown();
    /// Every frame; on the master, runs the step of the current state.
    virtual void UpdateGameState();
    virtual void UpdateEnterArenaCountdown();
    virtual void UpdateRoundStartCountdown();
    virtual void UpdateRoundRunning();
    /// Every client, when the round-start countdown begins: lets the players into the arena.
    virtual void EnterToArena();
    virtual void PlayAudio(RoundState state);
    /// Every client, at round over: decides the local player's result and shows it.
    virtual void GameOver();
    /// Switches the player's joystick input on the manager's own object, when it has one.
    virtual void ChangeActiveState(bool State);

    RoundState CurState() const;
    void SetCurState(RoundState state);

    /// Every client's reaction to a new value of the mode's state key.
    virtual void OnModeStateChanged(RoundState state);
    /// A value of the mode's state key as the relay reported it. The master may publish a state
    /// again before its first write comes back, so a repeat of the state last reacted to is
    /// dropped: each client runs each step once.
    void ReceiveModeState(RoundState state);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

protected:
    /// Creates the local player's character at `position` as a networked object.
    virtual void CreateLocalCharacter(const vorrel::Vector3& position);
    /// The mode's end condition, checked by the master while the round runs with time left.
    virtual bool RoundEndsEarly();
    /// The joystick input component ChangeActiveState switches; none by default.
    virtual vorrel::Component* JoystickInputComponent();
    /// Players needed before the waiting step starts counting.
    int StartCount() const;
    bool WaitingForMorePlayers() const;

private:
    struct Countdown {
        int value;
        bool ticked;
    };
    /// One frame of the countdown under `key`: at each whole second it publishes one less and
    /// logs it.
    Countdown TickCountdown(const char* key, float& timer, const char* logText);
    void StopWaiting();

    const ModeRoundSettings& settings;
    vorrel::RoutineId waitingRoutine;
    RoundState reactedState = RoundState::None;
};

}  // namespace Kavo::Game
