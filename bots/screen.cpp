/*
 * Answers questions about one client's screen by reading its live scene objects. Most go through
 * Window(), which keeps the HUD window weakly and looks for it again once it is gone; without a
 * window the answers are null, false, -1 or no result. StickTowards stands apart and turns a
 * direction in the world into a push relative to the camera.
 */
#include "bots/screen.h"

#include <cmath>
#include <cstdio>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "game/ui/hud/mode_window.h"
#include "game/ui/hud/mode_window_layout.h"

namespace vorrel::bots {

using Kavo::Game::GameManager;
using Kavo::Game::ModeWindow;

namespace {
// Seconds between searches for a window that is not there (home screen, loading).
constexpr double kWindowSearchInterval = 0.5;

}  // namespace

bool IsShown(const Weak<GameObject>& object) { return object && object->ActiveInHierarchy(); }

Kavo::Character::Character* Screen::OwnCharacter() const {
    // The scope selects this client before the static Instance is read.
    ContextScope scope(client);
    GameManager* manager = GameManager::Instance;
    return manager ? manager->localCharacter : nullptr;
}

ModeWindow* Screen::Window() {
    if (ModeWindow* found = window.Get()) return found;
    // A failed search is not repeated for half a second of the client's time, so a window that has
    // just appeared may be noticed that much later.
    if (client.clock.time < nextWindowSearch) return nullptr;
    nextWindowSearch = client.clock.time + kWindowSearchInterval;
    window = client.world.FindOfType<ModeWindow>(true);
    // The old button belonged to the old window and must be looked up again.
    jumpButton = nullptr;
    return window.Get();
}

Button* Screen::JumpButton() {
    if (Button* found = jumpButton.Get()) return found;
    ModeWindow* w = Window();
    if (!w || !w->gameNode) return nullptr;
    if (Transform* button = w->gameNode->transform.Find(Kavo::Game::kJumpButtonName))
        jumpButton = button->Owner().Get<Button>();
    return jumpButton.Get();
}

Button* Screen::ResultQuitButton() {
    ModeWindow* w = Window();
    return w ? w->resultQuitBtn.Get() : nullptr;
}

Outcome Screen::ResultShown() {
    ModeWindow* w = Window();
    // The panel itself must show as well: a win or fail picture inside a hidden panel does not
    // count.
    if (!w || !IsShown(w->resultNode)) return Outcome::None;
    if (IsShown(w->winNode)) return Outcome::Win;
    if (IsShown(w->failNode)) return Outcome::Loss;
    return Outcome::None;
}

bool Screen::DisconnectShown() {
    ModeWindow* w = Window();
    return w && IsShown(w->disconnectNode);
}

bool Screen::ClockShown() {
    ModeWindow* w = Window();
    return w && IsShown(w->leftTimeNode);
}

int Screen::SecondsLeft() {
    ModeWindow* w = Window();
    if (!w || !IsShown(w->leftTimeNode) || !w->leftTime) return -1;
    int minutes = 0, seconds = 0;
    // "1:05" gives 65; text without two numbers around a colon counts as no time.
    if (std::sscanf(w->leftTime->text.c_str(), "%d:%d", &minutes, &seconds) != 2) return -1;
    return minutes * 60 + seconds;
}

Vector2 Screen::StickTowards(Vector3 from, Vector3 to) const {
    Vector3 direction{to.x - from.x, 0, to.z - from.z};
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Too short to have a direction; dividing by it would blow up.
    if (length < 1e-4f) return {0, 0};
    direction = direction * (1.0f / length);
    Vector3 forward = Vector3::Forward();
    ContextScope scope(client);
    if (Camera* camera = Camera::Main()) {
        const Vector3 seen = camera->transform().Forward();
        const float flat = std::sqrt(seen.x * seen.x + seen.z * seen.z);
        // A camera looking straight down has no heading on the ground, so the world's forward
        // stays in use.
        if (flat > 1e-4f) forward = {seen.x / flat, 0, seen.z / flat};
    }
    // Forward turned a quarter to the right. With the camera facing +x, right is -z: walking
    // towards +x gives the stick (0, 1), towards -z (1, 0).
    const Vector3 right{forward.z, 0, -forward.x};
    return {Vector3::Dot(direction, right), Vector3::Dot(direction, forward)};
}

}  // namespace vorrel::bots
