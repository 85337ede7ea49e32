// Pieces of the arena modes, where players are put into the arena rather than walking in: a
// waiting room whose doors stay shut, the get-ready clip, and the action button a mode's window
// adds beside the jump button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/ui/button.h"
#include "game/ui/hud/mode_window.h"

namespace Kavo::Scenes {

constexpr const char* kGetReadyClipPath = "Audio/GetReady";

/// The waiting room round `centre`, closed on every side.
void BuildClosedWaitingRoom(vorrel::Transform* parent, vorrel::Vector3 centre);
/// Registers the clip played as the round-start countdown begins.
void RegisterGetReadyClip();
/// A button named `name` on the window, above the jump button, that runs `pressed`.
vorrel::Button* AddActionButton(Kavo::Game::ModeWindow& window, std::string name, std::string label,
                                std::function<void()> pressed);

}  // namespace Kavo::Scenes
