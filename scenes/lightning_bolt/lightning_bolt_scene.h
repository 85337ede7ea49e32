// The scene "LightningBoltScene": a closed waiting room, and a square arena with edges to fall
// off, walls and pillars to hide behind, glass fences that stop players but not shots, eight
// spawn points round the edge and twenty-five batteries (the one in the middle is never lit).
// The HUD adds the shoot button, shown while the player holds a charge.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kLightningBoltScene = "LightningBoltScene";
constexpr const char* kLightningBoltTemplate = "Prefabs/LightningBolt";
constexpr const char* kShootButtonName = "ShootButton";

/// Where the arena is, for tests and bots.
struct LightningArena {
    static constexpr vorrel::Vector3 Centre{0, 0, 0};
    static constexpr float HalfSize = 22;
    /// Scene view ids: the pool's, and the first battery's (the others follow in order).
    static constexpr int PoolViewId = 2;
    static constexpr int FirstBatteryViewId = 100;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterLightningBoltScene();
void BuildLightningBoltScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
