// The knockout tournament manager's template, "Prefabs/KnockoutMode/KnockoutModeManager": the
// manager with its next-round banner (hidden until a winner moves on). The lobby creates it on
// joining a tournament room. Calling the registration again does nothing.
#pragma once

namespace Kavo::Scenes {

void RegisterKnockoutTemplate();

}  // namespace Kavo::Scenes
