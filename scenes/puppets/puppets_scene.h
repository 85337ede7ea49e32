// The scene "PuppetsScene": a waiting room with two doors, the start-line barrier, a field of
// 100 metres, the finish line, the doll at the far end and the HUD. Players come out of the
// waiting room towards +z; the doll stands beyond the finish, its back to them.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kPuppetsScene = "PuppetsScene";
/// The doll's call, by resource path.
constexpr const char* kPuppetsShoutClip = "Audio/PuppetsShout";

/// Where things are, for tests and bots that want to know the course.
struct PuppetsCourse {
    /// The waiting room's front wall with its doors.
    static constexpr float DoorZ = -72;
    static constexpr float StartLineZ = -68;
    static constexpr float FinishLineZ = 32;
    /// Half the field's width.
    static constexpr float HalfWidth = 15;
    static constexpr vorrel::Vector3 DollPosition{0, 0, 44};
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterPuppetsScene();
/// Lays the scene out in the client being built.
void BuildPuppetsScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
