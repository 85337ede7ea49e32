/*
 * Works through the home screen one tap or entry at a time. Think spaces the steps with random
 * pauses, and Act reads the screen afresh and does the first step still open: privacy panel,
 * nickname, tab, numbered mode, play. Once play has been tapped, Act has nothing more to do.
 */
#include "bots/home_brain.h"

#include "bots/bot.h"
#include "bots/screen.h"
#include "engine/ui/button.h"
#include "game/core/mode_round_settings.h"
#include "game/ui/home/ui_controller.h"

namespace vorrel::bots {

using Kavo::Game::GameMode;
using Kavo::Game::HomeTab;
using Kavo::Game::UIController;

namespace {
// Seconds between two steps on the home screen, and before the first one.
constexpr float kPauseMin = 0.3f, kPauseMax = 1.2f;

bool TabMarked(const UIController& ui, size_t tab) { return tab < ui.modechooses.size() && IsShown(ui.modechooses[tab]); }
}  // namespace

void HomeBrain::Think(Bot& bot) {
    const double now = bot.Now();
    if (nextActionAt < 0) nextActionAt = now + bot.Dice().Range(kPauseMin, kPauseMax);
    if (now < nextActionAt) return;
    // A step that did not go through sets no new pause, so it is tried again on the next call.
    if (Act(bot)) nextActionAt = now + bot.Dice().Range(kPauseMin, kPauseMax);
}

bool HomeBrain::Act(Bot& bot) {
    ContextScope scope(bot.Client());
    UIController* ui = UIController::mInstance;
    if (!ui || pressedPlay) return false;
    Controls& hands = bot.Hands();
    if (IsShown(ui->gdprNode)) {
        // Ticking the toggle is a step of its own; accept is pressed in a later one, once the
        // toggle reads as on.
        if (ui->toggleAccept && !ui->toggleAccept->IsOn()) return hands.Tap(ui->toggleAccept.Get());
        return hands.Tap(ui->buttonAccept.Get());
    }
    if (!typedName) {
        typedName = hands.Enter(ui->nickNameInput.Get(), nickname);
        return typedName;
    }
    const Kavo::Game::ModeRoundSettings* row = Kavo::Game::FindModeSettings(static_cast<GameMode>(gameMode));
    const HomeTab tab = row ? row->homeTab : HomeTab::ModeList;
    if (tab == HomeTab::Knockout) {
        if (!TabMarked(*ui, 0)) return hands.Tap(ui->mode_1_btn.Get());
    } else if (tab == HomeTab::RoomEscape) {
        if (!TabMarked(*ui, 1)) return hands.Tap(ui->mode_2_btn.Get());
    } else {
        if (!TabMarked(*ui, 2)) return hands.Tap(ui->mode_3_btn.Get());
        // One arrow tap per step: wanting mode 5 with 3 shown taps right, and after a pause the
        // index is read again.
        if (ui->gameModeIndex != gameMode)
            return hands.Tap(ui->gameModeIndex < gameMode ? ui->modeRight.Get() : ui->modeLeft.Get());
    }
    pressedPlay = hands.Tap(ui->playBtn.Get());
    return pressedPlay;
}

}  // namespace vorrel::bots
