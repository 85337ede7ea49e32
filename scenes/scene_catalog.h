// Every scene of the game, registered in one call: the home scene and each mode's scene. A new
// mode's scene adds its registration here.
#pragma once

namespace Kavo::Scenes {

/// Registers every scene and the templates they need; calling it again does nothing new.
void RegisterScenes();

}  // namespace Kavo::Scenes
