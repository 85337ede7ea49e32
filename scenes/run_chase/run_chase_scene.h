// The scene "RunChaseScene": a closed waiting room, and an open square arena with edges to fall
// off, big enough to run from a bomb and small enough that a carrier catches somebody within a
// turn. The HUD adds the attack button.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kRunChaseScene = "RunChaseScene";
constexpr const char* kBombCountDownClip = "Audio/BombCountDown";
constexpr const char* kBombClip = "Audio/Bomb";

/// Where the arena is, for tests and bots.
struct RunChaseArena {
    static constexpr vorrel::Vector3 Centre{0, 0, -47.5f};
    static constexpr float HalfWidth = 17;
    static constexpr float HalfDepth = 13;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterRunChaseScene();
void BuildRunChaseScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
