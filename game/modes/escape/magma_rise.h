// How high the magma of the escape round stands: it rises at a fixed speed from its height in the
// scene, for as long as the round has been running. Every client reads how long that is from the
// shared play time "d", counting down in whole seconds, and adds the time since "d" last ticked on
// its own clock, so all clients agree within a frame or two and a late loader sees the magma where
// everyone else does.
#pragma once

namespace Kavo::Game {

/// Metres the magma rises per second.
constexpr float kMagmaRiseSpeed = 0.25f;

/// The magma's height after a round of `playTime` seconds has `timeLeft` left, `sinceTick` seconds
/// after "d" last ticked (taken as at most one tick), from `startHeight`.
float MagmaHeight(float startHeight, int playTime, int timeLeft, float sinceTick);

}  // namespace Kavo::Game
