// The scene "HideAndSeekScene": a closed waiting room, and a dark arena of nine rooms whose walls
// break the line of sight, joined by doorways that never line up, with a pillar for cover, a key
// point in the middle of each room, hiding spots in the corners, rats and spiders. The killers
// wait in sealed lairs under the arena until the master lets them in at the room of the last key
// point, where no player enters.
#pragma once

#include <array>

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace vorrel {
class Transform;
}
namespace Kavo::Game {
class HideAndSeekModeManager;
class Killer;
}  // namespace Kavo::Game

namespace Kavo::Scenes {

constexpr const char* kHideAndSeekScene = "HideAndSeekScene";
/// Audio clips by resource path.
constexpr const char* kHideAndSeekAmbienceClip = "Audio/HideAndSeekAmbience";
constexpr const char* kBeenChaseClip = "Audio/BeenChase";
constexpr const char* kKillerNearClip = "Audio/KillerNear";
constexpr const char* kKillerUnusedAlarmClip = "Audio/KillerAlarm";
constexpr const char* kKillerRedlightClip = "Audio/KillerRedlight";
constexpr const char* kKillerStepClip = "Audio/KillerStep";

/// Where things are, for tests and bots that want to know the level.
struct HideAndSeekLevel {
    /// Rooms per side, the width of a room, and the arena's half width.
    static constexpr int RoomsPerSide = 3;
    static constexpr float RoomSize = 16;
    static constexpr float HalfSize = RoomsPerSide * RoomSize / 2;
    static constexpr float DoorWidth = 3;
    /// The key points, one in the middle of each room; the last is where killers come in.
    static constexpr int KeyPointCount = RoomsPerSide * RoomsPerSide;
    static vorrel::Vector3 KeyPoint(int index);
    /// The killers the level holds, where each waits, and where each comes into the arena. The
    /// lairs lie deep under the arena, out of reach of a waiting killer's spheres.
    static constexpr int KillerCount = 2;
    static constexpr float LairDepth = -40;
    static vorrel::Vector3 Lair(int killer);
    static vorrel::Vector3 ReleasePoint(int killer);
    /// The scene view ids of the killers' network views.
    static constexpr int FirstKillerViewId = 100;
    /// Reach of a killer's spheres: players it perceives (enough for its 30 m back cone),
    /// players within its kill range (beyond the 3 m it stops short of its target, so the target
    /// is in it), and hiding spots it may go to (the corners of the room it stands in). Rooms are
    /// 16 m across, so a killer in sight across a room is still beyond its small sphere, and a
    /// doorway round the corner breaks its sight within a few steps.
    static constexpr float LargeRadarRadius = 32;
    static constexpr float SmallRadarRadius = 4;
    static constexpr float HidePointRadarRadius = 9;
};

// The pieces the level is made of, for smaller levels built round them.
/// The mode's manager with its sounds, the game manager and the HUD.
Kavo::Game::HideAndSeekModeManager* AddHideAndSeekManager(vorrel::ClientContext& client);
/// Killer `index` (0 up to KillerCount) in its lair, with its spheres, eye, footsteps and view;
/// and the sealed lair it waits in.
Kavo::Game::Killer* AddKiller(vorrel::Transform* parent, int index);
void AddKillerLair(vorrel::Transform* parent, int index);
/// A hiding spot at `position` from which a killer watches along `facing`.
void AddHidePoint(vorrel::Transform* parent, vorrel::Vector3 position, vorrel::Vector3 facing);

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterHideAndSeekScene();
/// Lays the scene out in the client being built.
void BuildHideAndSeekScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
