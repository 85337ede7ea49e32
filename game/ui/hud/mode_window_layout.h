// The widget tree every window of the family has, laid out under a scene's "Hud" canvas. Objects
// are named after the window's fields ("backHomeBtn", "resultNode", ...) so that tests and bots
// find them; the jump button is "jumpBtn".
#pragma once

#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "game/ui/hud/mode_window.h"

namespace Kavo::Game {

/// Name of the jump button of every window.
constexpr const char* kJumpButtonName = "jumpBtn";

/// Creates the widgets under `root` (the window's object), wires them into `window` and binds
/// the jump button to `OnJumpPressed`. Panels start hidden.
void LayOutModeWindow(ModeWindow& window, vorrel::GameObject& root);

/// A window of type W named `name` under `canvas`, laid out before its first callback runs.
template <class W>
W* AddModeWindow(vorrel::Transform& canvas, std::string name) {
    auto& world = vorrel::ClientContext::Current()->world;
    world.BeginBuild();
    vorrel::GameObject* root = vorrel::CreateObject(std::move(name), &canvas);
    W* window = root->Add<W>();
    LayOutModeWindow(*window, *root);
    world.EndBuild();
    return window;
}

/// A button named `name` under `parent` at `position`, with its text.
vorrel::Button* AddButton(vorrel::Transform& parent, std::string name, std::string label, vorrel::Vector2 position);

}  // namespace Kavo::Game
