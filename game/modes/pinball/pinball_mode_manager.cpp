/*
 * Runs the draws and judges the local player by the stock kept in the window. The frame update
 * starts a loop on each client, and the master's loop writes a draw into the room's property. The
 * change of that property comes back through OnRoomKeyChanged, which hands the result to the
 * window to count down and settle. CheckGameOver and GameOver then read the stock from the window,
 * so without a window neither decides anything.
 */
#include "game/modes/pinball/pinball_mode_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/context.h"
#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/core/property_keys.h"
#include "game/modes/pinball/pinball_mode.h"
#include "game/modes/pinball/pinball_rules.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using vorrel::net::Net;

vorrel::ContextStatic<PinballModeManager*> PinballModeManager::Instance;

PinballModeManager::PinballModeManager() : ModeManager(GameMode::Pinball) {}

void PinballModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
}

void PinballModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void PinballModeManager::OnEveryFrame() {
    UpdateJudgeState();
    CheckGameOver();
}

void PinballModeManager::UpdateJudgeState() {
    remainGameTime = PinballMode::GameRunningTime();
    // The flag keeps later frames of the same round from starting a second loop.
    if (judgeLoopRunning || PinballMode::ModeState() != RoundState::RoundRunning) return;
    judgeLoopRunning = true;
    StartRoutine(JudgeLoop());
}

vorrel::Routine PinballModeManager::JudgeLoop() {
    while (PinballMode::ModeState() == RoundState::RoundRunning) {
        // The wait comes first, so the first draw falls ten seconds into the loop. It is also
        // longer than the window's five-second countdown, which leaves time to settle one draw
        // before the next.
        co_await vorrel::WaitSeconds(DrawInterval);
        // A round that has ended meanwhile gets no more draws.
        if (Net().IsMasterClient() && PinballMode::ModeState() == RoundState::RoundRunning) Draw();
    }
}

void PinballModeManager::Draw() {
    const std::optional<PinballDraw> stored = ParsePinballDraw(PinballMode::PinballResult());
    // If this client last drew 3 and the room holds 5, the new count is 6. A missing or unreadable
    // record counts as 0. The rising count makes the record differ even when the result repeats,
    // as "3_2" and "4_2" do.
    round = std::max(round, stored ? stored->round : 0) + 1;
    // Relies on the integer range leaving out its upper bound, since ParsePinballDraw refuses a 3.
    const int result = Context().random.Range(1, 3);
    PinballMode::SetPinballResult(FormatPinballDraw({round, result}));
    vorrel::LogError("PinballResult: " + std::to_string(result));
}

void PinballModeManager::OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) {
    if (key != Client::Net::Extension::RoomPropertyType::PinballResult) return;
    const std::string record = value.As<std::string>(key);
    const std::optional<PinballDraw> draw = ParsePinballDraw(record);
    // A refused record starts no countdown and leaves stock and bet as they were.
    if (!draw) {
        vorrel::LogError("PinballResult: not a draw: " + record);
        return;
    }
    if (PinballModeWindow* window = PinballModeWindow::mInstance) window->DelayShowResult(draw->result);
}

void PinballModeManager::OnModeStateChanged(RoundState state) {
    RoundLifecycle::OnModeStateChanged(state);
    if (state == RoundState::RoundRunning)
        if (PinballModeWindow* window = PinballModeWindow::mInstance) window->ShowArenaUIs(true);
}

void PinballModeManager::CheckGameOver() {
    PinballModeWindow* window = PinballModeWindow::mInstance;
    if (!window || PinballMode::ModeState() != RoundState::RoundRunning || window->pinballRemainingNum > 0) return;
    // The conditions above can hold on many frames in a row, so the result is shown only when this
    // call returns true.
    if (!EliminateLocalPlayer()) return;
    ShowResult(false);
    window->ShowArenaUIs(false);
}

void PinballModeManager::GameOver() {
    PinballModeWindow* window = PinballModeWindow::mInstance;
    if (!window) return;
    window->ShowArenaUIs(false);
    // Exactly 20 wins and 19 loses; a bet still standing does not count.
    const bool isWin = window->pinballRemainingNum >= WinningPinballs;
    Character* local = LocalCharacter();
    if (!isWin && local) local->inputProcessor->SetIsDead(true);
    ChangeActiveState(false);
    ShowResult(isWin);
}

void PinballModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    Character* local = LocalCharacter();
    if (!local) return;
    vorrel::Random& random = Context().random;
    // Height is left alone. With the default start line, x falls between -16 and 16 and z between
    // -49.5 and -45.5.
    const vorrel::Vector3 scatter{random.Range(-StartScatterX, StartScatterX), 0, random.Range(-StartScatterZ, StartScatterZ)};
    local->transform().SetPosition(arenaStartLine + scatter);
}

}  // namespace Kavo::Game
