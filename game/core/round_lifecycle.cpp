/*
 * Runs a round as a state machine whose state and countdowns live in the room. On the master, the
 * per-frame steps read those values through StepState and TickCountdown, which prefer its own
 * writes not yet echoed, and publish changes through PublishState. The relay's reports come back
 * through ForwardRoomProperties to ReceiveRoomProperties, and that is where arena entry, the
 * barrier and the end of the round are handled; the master's steps do not call those reactions
 * directly. OnCreate has to set Active before a report can reach the lifecycle.
 */
#include "game/core/round_lifecycle.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/core/context.h"
#include "engine/log/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/character/joystick_input.h"
#include "game/core/game_manager.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/net_property_extensions.h"
#include "game/core/property_keys.h"
#include "game/network/lobby_manager.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using Client::Net::Extension::NetPropertyExtensions;
using Client::Net::Extension::RoomPropertyType;
using NetworkLobby::LobbyManager;
using vorrel::net::Net;

namespace {

const ModeRoundSettings& SettingsOf(GameMode mode) {
    const ModeRoundSettings* settings = FindModeRoundSettings(mode);
    if (!settings) throw std::invalid_argument("a round lifecycle needs a mode that plays a round");
    return *settings;
}

}  // namespace

namespace detail {

void ForwardRoomProperties(GameMode mode, const vorrel::net::Properties& changed) {
    RoundLifecycle* lifecycle = RoundLifecycle::Active;
    if (lifecycle && lifecycle->Mode() == mode) lifecycle->ReceiveRoomProperties(changed);
}

}  // namespace detail

vorrel::ContextStatic<RoundLifecycle*> RoundLifecycle::Active;

// Members are initialised in the order of their declaration, and waitingRoomCenter comes before
// settings, so it looks up the row itself. publishedState comes later and can use settings.
RoundLifecycle::RoundLifecycle(GameMode mode)
    : waitingRoomCenter(SettingsOf(mode).waitingRoomCenter),
      settings(SettingsOf(mode)),
      publishedState{settings.stateKey},
      publishedEnterArena{RoomPropertyType::EnterArenaCountdown},
      publishedRoundStart{RoomPropertyType::RoundStartCountdown},
      publishedRunningTime{RoomPropertyType::GameRunningTime} {}

void RoundLifecycle::OnCreate() { Active = this; }

void RoundLifecycle::OnStart() { Initialize(); }

void RoundLifecycle::OnUpdate() {
    // A client that has just become master starts from the room's values, not from its own
    // writes of an earlier spell as master.
    const bool master = Net().IsMasterClient();
    if (master && !wasMaster)
        for (PublishedRoomValue* published : {&publishedState, &publishedEnterArena, &publishedRoundStart, &publishedRunningTime})
            published->Forget();
    wasMaster = master;

    // CheckGameStart may publish EnterArenaCountdown; UpdateGameState, later in the same frame,
    // already sees it through StepState and runs the first step of that countdown.
    CheckGameStart();
    OnEveryFrame();
    UpdateGameState();
}

void RoundLifecycle::OnDestroy() {
    // A newer lifecycle may have taken the slot in its OnCreate before this one is destroyed; its
    // pointer must stay.
    if (Active == this) Active = nullptr;
    // InitPlayer changed the rule on the physics world, not on this object, so without this it
    // would outlive the mode in that world.
    if (settings.playersPassThrough)
        vorrel::CurrentPhysics().IgnoreLayerCollision(vorrel::Layers::Player, vorrel::Layers::Player, false);
}

Character* RoundLifecycle::LocalCharacter() {
    return GameManager::Instance ? GameManager::Instance->localCharacter : nullptr;
}

// Callers show the result only when this returns true, so a fall noticed again while the player is
// already out does not show a second one.
bool RoundLifecycle::EliminateLocalPlayer() {
    Character* local = LocalCharacter();
    if (!local || local->characterState() == CharacterState::Dead || local->inputProcessor->IsDead()) return false;
    local->inputProcessor->SetIsDead(true);
    ChangeActiveState(false);
    return true;
}

void RoundLifecycle::EndRoundForLocalPlayer(bool isWin) {
    Character* local = LocalCharacter();
    if (!local) return;
    if (!isWin) local->inputProcessor->SetIsDead(true);
    ChangeActiveState(false);
    ShowResult(isWin);
}

bool RoundLifecycle::CheckLocalFall(float deathHeight) {
    Character* local = LocalCharacter();
    // A height equal to deathHeight is not yet a fall: with -10, a player at -10 stays in play and
    // one at -10.5 is out.
    if (!local || local->isPass || local->transform().LocalPosition().y >= deathHeight) return false;
    if (!EliminateLocalPlayer()) return false;
    ShowResult(false);
    return true;
}

void RoundLifecycle::LocalPlayerFell() {
    Character* local = LocalCharacter();
    // Whoever has passed keeps the win, wherever it ends up.
    if (!local || local->isPass || !EliminateLocalPlayer()) return;
    ShowResult(false);
}

RoundState RoundLifecycle::CurState() const {
    return NetPropertyExtensions::GetRoomProperty<RoundState>(Net().CurrentRoom(), settings.stateKey);
}

void RoundLifecycle::SetCurState(RoundState state) { PublishState(state, nullptr, 0); }

void RoundLifecycle::PublishState(RoundState state, PublishedRoomValue* countdown, int start) {
    // The countdown's start value travels in the same message as the state it belongs to, so no
    // client reacts to the new state while it still reads the countdown's old value.
    vorrel::net::Room* room = Net().CurrentRoom();
    vorrel::net::Properties batch;
    // Stage leaves out a value that a read already gives, so the batch may hold both entries, one
    // or none; with none, nothing is sent.
    if (countdown) countdown->Stage(batch, room, start);
    publishedState.Stage(batch, room, static_cast<int>(state));
    SendStaged(room, batch);
}

RoundState RoundLifecycle::StepState() { return static_cast<RoundState>(publishedState.Read(Net().CurrentRoom())); }

void RoundLifecycle::Initialize() {
    if (GameManager::Instance) GameManager::Instance->Initinalize(settings.mode);
    InitPlayer();
    if (CurState() != RoundState::WaitForPersons) SetCurState(RoundState::WaitForPersons);
}

void RoundLifecycle::InitPlayer() {
    vorrel::Random& random = Context().random;
    vorrel::Vector3 position = waitingRoomCenter + vorrel::Vector3(random.Range(-settings.spawnRangeX, settings.spawnRangeX), 2,
                                                                   random.Range(-settings.spawnRangeZ, settings.spawnRangeZ));
    CreateLocalCharacter(position);
    // Players pass through one another, so a crowded waiting room does not push anyone around.
    if (settings.playersPassThrough)
        vorrel::CurrentPhysics().IgnoreLayerCollision(vorrel::Layers::Player, vorrel::Layers::Player, true);
}

void RoundLifecycle::CreateLocalCharacter(const vorrel::Vector3& position) {
    vorrel::GameObject* created =
        Net().Instantiate(CharacterTemplate, position, vorrel::Quaternion::Identity(),
                          {MGUserDataController::GetNickName(), MGUserDataController::GetEquipedSkinID()});
    if (created && GameManager::Instance) GameManager::Instance->localCharacter = created->Get<Kavo::Character::Character>();
}

// Take a start count of 2, a limit of 8 and a recorded count of 0. The second player starts the
// wait and a third restarts it in full. If one then leaves, the record drops to 2 while the wait
// runs on, so the next arrival restarts it. At 8 players the wait is cancelled and the countdown
// begins at once.
void RoundLifecycle::CheckGameStart() {
    auto& net = Net();
    if (!net.IsMasterClient() || StepState() != RoundState::WaitForPersons) return;
    vorrel::net::Room* room = net.CurrentRoom();
    // In a tournament the players of a later round are all there already.
    const bool laterTournamentRound = KnockoutModeManager::Instance && !KnockoutModeManager::Instance->IsFirstRound();
    if (!laterTournamentRound) {
        const int players = room->PlayerCount();
        if (players < GameUtil::MaxPlayersPerRoom()) {
            int& recorded = *LobbyManager::prePlayerCount;
            if (players < StartCount()) {
                if (!room->IsOpen()) room->SetIsOpen(true);
            } else if (recorded < players) {
                recorded = players;
                StopWaiting();
                waitingRoutine = StartRoutine(WaitForMorePlayers());
            } else if (players < recorded) {
                recorded = players;
            }
            return;
        }
        // Without this the sleeping routine would wake later and publish EnterArenaCountdown
        // again, throwing a round under way back to its countdown.
        StopWaiting();
    }
    DoEnterArenaCountdown();
}

// A routine that finished by itself leaves its id behind, so the scheduler is asked as well.
bool RoundLifecycle::WaitingForMorePlayers() const {
    return waitingRoutine && Context().scheduler.IsRunning(waitingRoutine);
}

void RoundLifecycle::StopWaiting() {
    if (WaitingForMorePlayers()) StopRoutine(waitingRoutine);
    waitingRoutine = {};
}

vorrel::Routine RoundLifecycle::WaitForMorePlayers() {
    vorrel::LogError("WaitForMorePlayers");
    co_await vorrel::WaitSeconds(GameUtil::WaitForMorePlayersTime);
    DoEnterArenaCountdown();
}

void RoundLifecycle::DoEnterArenaCountdown() {
    vorrel::LogError("DoEnterArenaCountdown");
    PublishState(RoundState::EnterArenaCountdown, &publishedEnterArena, GameUtil::EnterArenaCountdown);
}

void RoundLifecycle::UpdateGameState() {
    if (!Net().IsMasterClient()) return;
    // The state is read once per frame, so after a step publishes the next state, that state's own
    // step first runs in the following frame.
    switch (StepState()) {
        case RoundState::EnterArenaCountdown: UpdateEnterArenaCountdown(); break;
        case RoundState::RoundStartCountdown: UpdateRoundStartCountdown(); break;
        case RoundState::RoundRunning: UpdateRoundRunning(); break;
        default: break;
    }
}

// The value is returned in frames without a tick too. With 5 published and 0.98 on the timer, a
// frame of 0.05 gives 1.03: the timer goes back to 0, and 4 is published and returned. From 1, the
// tick returns 0 and the caller moves the round on in that same frame.
RoundLifecycle::Countdown RoundLifecycle::TickCountdown(PublishedRoomValue& published, float& timer,
                                                        const char* logText) {
    vorrel::net::Room* room = Net().CurrentRoom();
    Countdown countdown{published.Read(room), false};
    timer += vorrel::DeltaTime();
    if (timer >= 1) {
        // A long frame still counts as one second: the excess is dropped.
        timer = 0;
        countdown.ticked = true;
        --countdown.value;
        vorrel::net::Properties batch;
        published.Stage(batch, room, countdown.value);
        SendStaged(room, batch);
        vorrel::LogError(logText + std::to_string(countdown.value));
    }
    return countdown;
}

void RoundLifecycle::UpdateEnterArenaCountdown() {
    const Countdown countdown = TickCountdown(publishedEnterArena, enterArenaCountdownTimer, "等待倒计时: ");
    vorrel::net::Room* room = Net().CurrentRoom();
    // Nobody may join once the countdown ticks.
    if (countdown.ticked && room->IsOpen()) room->SetIsOpen(false);
    // Tested in every frame of this state, not just on a tick, so a new master that finds 0 in the
    // room moves on without waiting a second.
    if (countdown.value <= 0) {
        PublishState(RoundState::RoundStartCountdown, &publishedRoundStart, settings.roundStartCountdown);
        // When the step ends without a tick, part of a second is still on the timer; clearing it
        // gives the next use a full first second.
        enterArenaCountdownTimer = 0;
    }
}

void RoundLifecycle::UpdateRoundStartCountdown() {
    if (TickCountdown(publishedRoundStart, roundStartCountdownTimer, "竞技场倒计时: ").value <= 0) {
        PublishState(RoundState::RoundRunning, &publishedRunningTime, settings.gameRunningTime);
        roundStartCountdownTimer = 0;
    }
}

void RoundLifecycle::UpdateRoundRunning() {
    if (TickCountdown(publishedRunningTime, gameRunningTime, "剩余时间：").value <= 0) {
        OnRoundEnding();
        SetCurState(RoundState::RoundOver);
        gameRunningTime = 0;
        // Leaving here keeps OnRoundRunning from acting on a round whose end is already published.
        return;
    }
    OnRoundRunning();
    // OnRoundRunning may itself have ended the round; reading the state again keeps OnRoundEnding
    // from running after that end was published.
    if (StepState() == RoundState::RoundRunning && RoundEndsEarly()) {
        OnRoundEnding();
        SetCurState(RoundState::RoundOver);
    }
}

bool RoundLifecycle::RoundEndsEarly() { return false; }

void RoundLifecycle::ReceiveRoomProperties(const vorrel::net::Properties& changed) {
    // Echoes are counted before the hooks run, so a hook that reads a value sees the current
    // count. If 5 and then 4 were written, the echo of 5 leaves one write pending and Read still
    // gives 4.
    for (PublishedRoomValue* published : {&publishedState, &publishedEnterArena, &publishedRoundStart, &publishedRunningTime})
        published->Heard(changed);
    for (const auto& [key, value] : changed) {
        // The countdown keys are not filtered out: they reach OnRoomKeyChanged like the mode's own
        // keys.
        if (key == settings.stateKey)
            ReceiveModeState(value.As<RoundState>(settings.stateKey));
        else
            OnRoomKeyChanged(key, value);
    }
}

void RoundLifecycle::ReceiveModeState(RoundState state) {
    if (state == reactedState) return;
    reactedState = state;
    OnModeStateChanged(state);
}

void RoundLifecycle::OnModeStateChanged(RoundState state) {
    switch (state) {
        case RoundState::RoundStartCountdown:
            EnterToArena();
            PlayAudio(state);
            break;
        case RoundState::RoundRunning:
            if (startLine) startLine->SetActive(false);
            break;
        case RoundState::RoundOver: GameOver(); break;
        default: break;
    }
}

void RoundLifecycle::EnterToArena() {
    if (startLine) startLine->SetActive(true);
}

void RoundLifecycle::PlayAudio(RoundState state) {
    if (state == RoundState::RoundStartCountdown && GameManager::Instance)
        GameManager::Instance->PlayAudioFun(audioSource.Get(), audioClipGetReady, 1);
}

void RoundLifecycle::GameOver() { ChangeActiveState(false); }

void RoundLifecycle::ChangeActiveState(bool State) {
    // Null covers both a missing character and one without joystick input; in either case there is
    // nothing to switch.
    if (vorrel::Component* input = JoystickInputComponent()) input->SetEnabled(State);
}

vorrel::Component* RoundLifecycle::JoystickInputComponent() {
    Character* local = LocalCharacter();
    return local ? local->Get<JoystickInput>() : nullptr;
}

}  // namespace Kavo::Game
