// The round every mode plays, written once: players gather in the waiting room, a countdown
// closes the room, players enter the arena, a second countdown starts the round, the round runs
// until its time is up or its end condition holds, and results are shown.
//
// The master client alone advances the round: it publishes the state and the three countdowns
// ("b", "c", "d") as room properties, and every client, the master included, reacts to the
// published state. Whoever is master runs the same steps from the published values, so a new
// master simply carries on.
//
// The lifecycle owns the frame. Each frame, on every client:
//   1. CheckGameStart      the waiting step (master, while players are awaited)
//   2. OnEveryFrame        hook: the mode's own per-frame rules
//   3. UpdateGameState     the master's step of the current state; while the round runs, the
//                          clock, then the hook OnRoundRunning, then the hook RoundEndsEarly;
//                          as it ends the round, the hook OnRoundEnding
// and, as the relay reports the room's changes: the new state to OnModeStateChanged (whose
// default lets players into the arena with EnterToArena and ends the round with GameOver), any
// other key to OnRoomKeyChanged.
//
// A mode's scene manager derives from RoundLifecycle with its mode and adds its rules through
// those hooks; the mode's values come from its row of the mode table.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"
#include "game/character/character_fwd.h"
#include "game/core/game_mode.h"
#include "game/core/mode_round_settings.h"
#include "game/core/published_room_value.h"
#include "game/core/round_state.h"
#include "game/core/visible_object.h"
#include "net/core/property_value.h"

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
    void Initialize();
    /// Creates the local player's character in the waiting room.
    void InitPlayer();
    /// The waiting step, every frame; acts on the master while players are awaited.
    void CheckGameStart();
    /// Waits for more players, then starts the enter-arena countdown.
    vorrel::Routine WaitForMorePlayers();
    void DoEnterArenaCountdown();
    /// Every frame; on the master, runs the step of the current state.
    void UpdateGameState();
    void UpdateEnterArenaCountdown();
    void UpdateRoundStartCountdown();
    void UpdateRoundRunning();
    /// Switches the player's joystick input on the manager's own object, when it has one.
    void ChangeActiveState(bool State);
    /// The local player fell off the level (a fall zone reports it): out, unless it has passed.
    void LocalPlayerFell();

    /// The round state as the room holds it.
    RoundState CurState() const;
    void SetCurState(RoundState state);

    /// The room entries that changed, as the relay reported them (this client's writes too).
    void ReceiveRoomProperties(const vorrel::net::Properties& changed);
    /// A value of the mode's state key as the relay reported it. A repeat of the state last
    /// reacted to is dropped: each client runs each step once.
    void ReceiveModeState(RoundState state);

    /// Appends the mode's own objects as they stand now on this client (what is gone is left
    /// out), for a viewer of the match; a mode without objects of its own appends nothing. Only
    /// reads the scene.
    virtual void ListVisibleObjects(std::vector<VisibleObject>& out) const { (void)out; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() final;
    void OnDestroy() override;

protected:
    /// The local player's character, when it exists.
    static Character* LocalCharacter();
    /// The local player is out: its dead flag is set and its input switched off. False when there
    /// is no local character or it is out already.
    bool EliminateLocalPlayer();
    /// The round is over for the local player: a loser is marked dead, its input goes off and the
    /// result shows. Nothing without a local character.
    void EndRoundForLocalPlayer(bool isWin);
    /// The fall check: a local player below `deathHeight` (its local height) who has not passed
    /// is out and has lost. True when it fell now.
    bool CheckLocalFall(float deathHeight);

    // The mode's hooks. Defaults do what a mode without rules of its own needs.
    /// Every client, every frame, after the waiting step.
    virtual void OnEveryFrame() {}
    /// The master, every frame the round runs, after the clock has ticked.
    virtual void OnRoundRunning() {}
    /// The mode's end condition, checked by the master while the round runs with time left.
    virtual bool RoundEndsEarly();
    /// The master, as it ends the round (time up or the end condition), just before it publishes
    /// the end: a mode that decides a verdict publishes it here, so every client reads it with
    /// the end of the round.
    virtual void OnRoundEnding() {}
    /// Every client's reaction to a new round state: the arena entry and the audio cue when the
    /// round-start countdown begins, the start line opening when the round runs, GameOver at the end.
    virtual void OnModeStateChanged(RoundState state);
    /// Every client, when the round-start countdown begins: lets the players into the arena.
    virtual void EnterToArena();
    virtual void PlayAudio(RoundState state);
    /// Every client, at round over: decides the local player's result and shows it.
    virtual void GameOver();
    /// Shows the local player's result in the mode's window (game/modes/shared/mode_manager.h).
    virtual void ShowResult(bool isWin) { (void)isWin; }
    /// Every client, for each changed room key other than the state key.
    virtual void OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) {
        (void)key, (void)value;
    }
    /// Creates the local player's character at `position` as a networked object.
    virtual void CreateLocalCharacter(const vorrel::Vector3& position);
    /// The joystick input component ChangeActiveState switches: the local character's, so that an
    /// eliminated player stops moving; none while there is no local character.
    virtual vorrel::Component* JoystickInputComponent();

    /// The round state as this client's steps see it: on the master, its own latest write even
    /// before the relay has brought it back, so nothing it decides lands after a round it ended.
    RoundState StepState();

    /// Players needed before the waiting step starts counting.
    int StartCount() const { return settings.StartCount(); }
    bool WaitingForMorePlayers() const;

private:
    /// Publishes a new state together with the start value of the countdown it begins.
    void PublishState(RoundState state, PublishedRoomValue* countdown, int start);
    struct Countdown {
        int value;
        bool ticked;
    };
    /// One frame of a countdown: at each whole second it publishes one less and logs it.
    Countdown TickCountdown(PublishedRoomValue& published, float& timer, const char* logText);
    void StopWaiting();

    const ModeRoundSettings& settings;
    vorrel::RoutineId waitingRoutine;
    RoundState reactedState = RoundState::None;
    // What the master's steps publish; they read their own writes until the relay brings them back,
    // so each value is written once.
    PublishedRoomValue publishedState;
    PublishedRoomValue publishedEnterArena;
    PublishedRoomValue publishedRoundStart;
    PublishedRoomValue publishedRunningTime;
    bool wasMaster = false;
};

}  // namespace Kavo::Game
