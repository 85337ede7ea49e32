/*
 * Builds tweens that drive a Transform through the TweenService of its owner's context. Each one
 * pairs a begin callback, which stores the start value in a shared variable, with an apply
 * callback that computes the placement from that value and the progress. Because the start is read
 * when the tween begins, movement during a delay is taken into account. The callbacks hold a plain
 * Transform pointer and rely on the service checking the target's life flag before it calls them.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/value_tweens.h"

namespace vorrel {

namespace {

TweenService& TweensOf(Transform& transform) { return transform.Owner().Context().Service<TweenService>(); }

// Shared by the move and scale tweens, which differ only in the getter and setter passed as member
// pointers. `start` is on the heap because two separate closures use it.
Tween PlacementTween(Transform& transform, float duration, Vector3 (Transform::*get)() const,
                     void (Transform::*set)(Vector3), Vector3 end) {
    auto start = std::make_shared<Vector3>();
    Transform* t = &transform;
    return TweensOf(transform).Start(
        transform, duration, [t, start, get] { *start = (t->*get)(); },
        [t, start, set, end](float p) { (t->*set)(TweenBlend(*start, end, p)); });
}

// Draws points in a cube and keeps those inside the unit ball, so directions towards the corners
// aren't favoured: (1, 1, 1) has squared length 3 and is redrawn. The lower bound avoids dividing
// by a length near zero.
Vector3 RandomDirection(Random& random) {
    for (;;) {
        Vector3 v{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        float sq = v.SqrLength();
        if (sq > 1e-4f && sq <= 1) return v / std::sqrt(sq);
    }
}

// Offsets from the start position, one per shake step, the last one back at the start.
std::vector<Vector3> ShakeOffsets(Random& random, int steps, float strength, float randomness, bool fadeOut) {
    // `steps` must not be negative. The loop below stops one short, leaving the last entry at its
    // initial value.
    std::vector<Vector3> offsets(static_cast<size_t>(steps));
    Vector3 direction = RandomDirection(random);
    for (int i = 0; i + 1 < steps; ++i) {
        if (i > 0) {
            // An axis at right angles to the direction makes the turn count in full. Parallel
            // vectors have a zero cross product, hence the fallback.
            Vector3 axis = Vector3::Cross(direction, RandomDirection(random)).Normalized();
            if (axis.SqrLength() < 1e-6f) axis = Vector3::Up();
            float turn = random.Range(-randomness, randomness);
            direction = Quaternion::AngleAxis(turn, axis) * -direction;
        }
        // With 10 steps the strength falls from 1 at the first to 0.5 at i = 5 and 0.2 at i = 8.
        float scale = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(steps) : 1;
        offsets[static_cast<size_t>(i)] = direction * (strength * scale);
    }
    return offsets;
}

}  // namespace

Tween MoveTo(Transform& transform, Vector3 worldTarget, float duration) {
    return PlacementTween(transform, duration, &Transform::Position, &Transform::SetPosition, worldTarget);
}

Tween MoveLocalTo(Transform& transform, Vector3 localTarget, float duration) {
    return PlacementTween(transform, duration, &Transform::LocalPosition, &Transform::SetLocalPosition, localTarget);
}

Tween ScaleTo(Transform& transform, Vector3 localTarget, float duration) {
    return PlacementTween(transform, duration, &Transform::LocalScale, &Transform::SetLocalScale, localTarget);
}

Tween RotateTo(Transform& transform, Quaternion worldTarget, float duration) {
    auto start = std::make_shared<Quaternion>();
    Transform* t = &transform;
    return TweensOf(transform).Start(
        transform, duration, [t, start] { *start = t->Rotation(); },
        [t, start, worldTarget](float p) { t->SetRotation(Quaternion::Slerp(*start, worldTarget, p)); });
}

// Whole turns are lost in the conversion: 370 degrees about one axis ends at the same rotation as
// 10.
Tween RotateTo(Transform& transform, Vector3 worldEulerDegrees, float duration) {
    return RotateTo(transform, Quaternion::Euler(worldEulerDegrees), duration);
}

Tween RotateBy(Transform& transform, Vector3 axis, float degrees, float duration, Space space) {
    auto start = std::make_shared<Quaternion>();
    Transform* t = &transform;
    return TweensOf(transform).Start(
        transform, duration, [t, start] { *start = t->Rotation(); },
        [t, start, axis, degrees, space](float p) {
            // Each step turns the stored start by the angle so far, so rounding doesn't add up and
            // 360 degrees passes through 180 at half progress. Multiplying on the left turns about
            // the world axis, on the right about the object's own.
            Quaternion turn = Quaternion::AngleAxis(degrees * p, axis);
            t->SetRotation(space == Space::World ? turn * *start : *start * turn);
        });
}

Tween Shake(Transform& transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    TweenService& service = TweensOf(transform);
    // At least two steps are needed: one offset and the way back. A vibrato of 10 over 0.5 seconds
    // gives 5.
    const int steps = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    // Drawn once, when the tween is created, so a looped shake repeats the same path.
    auto offsets = std::make_shared<std::vector<Vector3>>(
        ShakeOffsets(service.ShakeRandom(), steps, strength, randomness, fadeOut));
    auto start = std::make_shared<Vector3>();
    Transform* t = &transform;
    return service
        .Start(
            transform, duration, [t, start] { *start = t->LocalPosition(); },
            [t, start, offsets, steps](float p) {
                // With 5 steps, progress 0.5 gives 2.5: halfway from offset 1 to offset 2. At
                // progress 1 the step is held at 4 and the blend reaches 1, which lands on the
                // last offset. Clamping keeps a curve that dips below 0 from producing a negative
                // index.
                float along = Clamp01(p) * static_cast<float>(steps);
                int step = std::min(steps - 1, static_cast<int>(along));
                Vector3 from = step == 0 ? Vector3::Zero() : (*offsets)[static_cast<size_t>(step - 1)];
                Vector3 to = (*offsets)[static_cast<size_t>(step)];
                t->SetLocalPosition(*start + Vector3::Lerp(from, to, along - static_cast<float>(step)));
            })
        .SetEase(Ease::Linear);
}

}  // namespace vorrel
