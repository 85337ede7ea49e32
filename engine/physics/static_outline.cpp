/*
 * Walks the world's colliders, keeps those that are in the world, are not triggers and have no
 * attached rigid body, and turns each into a box on the ground plane. A collider is first reduced
 * to two opposite corners in its object's space. The eight corners these span are then taken to
 * world space and measured along a heading read from the transform, which gives centre, extents,
 * yaw and heights.
 */
#include "engine/physics/static_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace vorrel {

namespace {

constexpr float kDegrees = 57.29577951308232f;

// The collider's bounds in its object's own space, as the lowest and highest corner.
std::array<Vector3, 2> LocalBounds(const Collider& collider) {
    const Vector3 c = collider.Center();
    Vector3 half;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        half = box->Size() * 0.5f;
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        half = Vector3(sphere->Radius(), sphere->Radius(), sphere->Radius());
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const float r = capsule->Radius();
        half = Vector3(r, r, r);
        // The height includes the round ends, so the half-length cannot fall below the radius:
        // height 1 with radius 0.8 gives 0.8, not 0.5.
        const float along = std::max(capsule->Height() * 0.5f, r);
        switch (capsule->Direction()) {
            case CapsuleCollider::Axis::X: half.x = along; break;
            case CapsuleCollider::Axis::Y: half.y = along; break;
            case CapsuleCollider::Axis::Z: half.z = along; break;
        }
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        // front() below needs at least one vertex, so an empty mesh becomes a single point at the
        // centre.
        if (mesh->Vertices().empty()) return {c, c};
        Vector3 low = mesh->Vertices().front(), high = low;
        for (const Vector3& v : mesh->Vertices()) {
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        return {low, high};
    }
    return {c - half, c + half};
}

OutlineBox Outline(const Collider& collider) {
    const Transform& t = collider.gameObject().transform;
    const auto [low, high] = LocalBounds(collider);
    // The box's own axes on the ground: its forward, or its up where it is tipped on its face.
    Vector3 facing = t.Forward();
    // With almost no ground part left, the heading would come from rounding noise. Up is
    // perpendicular to forward, so it is then close to level.
    if (std::fabs(facing.x) + std::fabs(facing.z) < 1e-3f) facing = t.Up();
    OutlineBox out;
    out.yaw = HeadingDegrees(facing.x, facing.z);
    const float radians = out.yaw / kDegrees;
    // (fx, fz) is the depth axis on the ground and (fz, -fx) the width axis: yaw 90 gives fx 1 and
    // fz 0, so depth runs along +x and width along -z.
    const float fx = std::sin(radians), fz = std::cos(radians);
    float minA = std::numeric_limits<float>::max(), maxA = -minA, minB = minA, maxB = -minA;
    out.bottom = minA;
    out.top = -minA;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit picks one axis's end: corner 5 (binary 101) takes high x, low y, high z.
        const Vector3 local(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
        const Vector3 p = t.TransformPoint(local);
        const float across = p.x * fz - p.z * fx;
        const float along = p.x * fx + p.z * fz;
        minA = std::min(minA, across), maxA = std::max(maxA, across);
        minB = std::min(minB, along), maxB = std::max(maxB, along);
        out.bottom = std::min(out.bottom, p.y), out.top = std::max(out.top, p.y);
    }
    const float midA = (minA + maxA) * 0.5f, midB = (minB + maxB) * 0.5f;
    // The middle was measured along the turned axes, so it is turned back to world x and z; at yaw
    // 90 that is x = midB, z = -midA.
    out.x = midA * fz + midB * fx;
    out.z = -midA * fx + midB * fz;
    out.w = maxA - minA;
    out.d = maxB - minB;
    return out;
}

}  // namespace

float HeadingDegrees(float x, float z) {
    const float degrees = std::atan2(x, z) * kDegrees;
    // atan2 gives -180 to 180, so the negative half moves up a turn: x -1, z 0 gives -90, returned
    // as 270.
    return degrees < 0 ? degrees + 360.0f : degrees;
}

std::vector<OutlineBox> StaticOutline(const ObjectWorld& world) {
    std::vector<OutlineBox> boxes;
    for (const Collider* collider : world.FindAllOfType<Collider>())
        if (collider->InWorld() && !collider->isTrigger() && !collider->AttachedRigidBody())
            boxes.push_back(Outline(*collider));
    return boxes;
}

}  // namespace vorrel
