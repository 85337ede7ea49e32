// The home scene "Main": the lobby, the advert controller (kept for the whole run), the player
// model with one model per skin, and the home screen with its tabs, arrows, play and cancel
// buttons, matching overlay, language panel and privacy panel with its data pages.
#pragma once

namespace Kavo::Scenes {

constexpr const char* kMainScene = "Main";

/// Registers the scene and the pictures of its mode entries; calling it again does nothing.
void RegisterMainScene();

}  // namespace Kavo::Scenes
