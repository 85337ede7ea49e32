// The plain rules of the killers' level, free of scene objects so that each can be tested alone:
// the view cone, the choice of the most crowded key point, the draws of a place among the key
// points, how many killers a room is played against, the head light's charge and the time a
// player may look a killer in the eye.
#pragma once

#include <span>

#include "engine/core/random.h"
#include "engine/math/vector.h"

namespace Kavo::Game {

/// Whether `offset` (the watched position minus the watcher's) lies inside the cone of `angle`
/// degrees across round `axis`, closer than `radius`. A watched position on the watcher's own
/// place is inside: nothing can separate the two, and there is no direction to judge.
bool InViewCone(vorrel::Vector3 offset, vorrel::Vector3 axis, float angle, float radius);

/// Of key points in order of distance, each with the living players round it, the one a killer
/// heads for: the first that has more players than every nearer one, so ties go to the nearer
/// point and with nobody anywhere the nearest wins. -1 when there is no point.
int MostCrowdedPoint(std::span<const int> playersRoundEach);

/// Where a player enters the arena: any key point but the last (the killers come in there),
/// the only one when there is one; -1 when there is none.
int ArenaSpawnPoint(int keyPointCount, vorrel::Random& random);
/// Where a killer teleports to: the second or third nearest key point; -1 with fewer than two.
int TeleportPoint(int keyPointCount, vorrel::Random& random);
/// Where a rat runs to: any key point but the nearest; -1 with fewer than two.
int RatPoint(int keyPointCount, vorrel::Random& random);

/// Players each killer of the level takes on: a room of up to this many is hunted by one.
constexpr int PlayersPerKiller = 8;
/// Killers let out for `players` players, when the level holds `killers`: at least one.
int KillersInPlay(int players, int killers);

/// The head light's charge, in seconds of light: it burns while the light is on and refills
/// while it is off.
namespace HeadLight {
constexpr float FullCharge = 5.0f;
/// The light is lit only above this charge.
constexpr float LightingThreshold = 1.0f;
/// Whether the light may be switched on with this charge.
inline bool MaySwitchOn(float energy) { return energy > LightingThreshold; }
/// One frame of the charge: true when the light has just run out and gone off.
bool Step(float& energy, bool& on, float deltaTime);
}  // namespace HeadLight

/// Seconds of looking a close killer in the eye that kill.
constexpr float DeadlyLookTime = 0.5f;
/// One frame of the time the local player has looked a close killer in the eye: it grows while
/// any killer passes the look test and starts again from nothing when none does. True when it
/// has become deadly.
bool LookDangerStep(float& danger, bool looking, float deltaTime);

}  // namespace Kavo::Game
