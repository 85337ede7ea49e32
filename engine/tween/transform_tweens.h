// Tweens of a scene object's placement: moves, turns, scaling and a positional shake. They run on
// the object's own client and end silently when the object is destroyed.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace vorrel {

Tween MoveTo(Transform& transform, Vector3 worldTarget, float duration);
Tween MoveLocalTo(Transform& transform, Vector3 localTarget, float duration);
/// Turns to a world rotation along the shortest way.
Tween RotateTo(Transform& transform, Quaternion worldTarget, float duration);
Tween RotateTo(Transform& transform, Vector3 worldEulerDegrees, float duration);
/// Adds `degrees` about `axis` (world axis, or the object's own) to the rotation it has at the
/// start; a half or whole turn goes the whole way rather than the shortest.
Tween RotateBy(Transform& transform, Vector3 axis, float degrees, float duration, Space space = Space::World);
Tween ScaleTo(Transform& transform, Vector3 localTarget, float duration);

/// Jitters the local position for `duration` seconds: `vibrato` direction changes per second
/// within `strength`, each turned from the opposite of the last by at most `randomness` degrees,
/// shrinking towards the end with `fadeOut`. It ends where it started.
Tween Shake(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90,
            bool fadeOut = true);

}  // namespace vorrel
