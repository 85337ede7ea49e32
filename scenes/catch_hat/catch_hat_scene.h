// The scene "CatchHatScene": a closed waiting room, and an open arena with edges to fall off
// where the hatless chase the few players who wear a hat. The HUD adds the attack button.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kCatchHatScene = "CatchHatScene";

/// Where the arena is, for tests and bots.
struct CatchHatArena {
    static constexpr vorrel::Vector3 Centre{0, 0, -47.5f};
    static constexpr float HalfWidth = 17;
    static constexpr float HalfDepth = 11;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterCatchHatScene();
void BuildCatchHatScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
