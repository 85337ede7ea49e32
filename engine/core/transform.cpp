/*
 * Keeps a tree of local placements and derives world values from them on demand. Setters write
 * only local fields and raise the transform's own version; world readers first call UpdateWorld,
 * which recurses to the root and recomputes a cached placement when the sum of versions along the
 * chain differs from the one it was computed for. World-space setters convert their input into the
 * parent's space and store it as local values, so parent links and versions must change together.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace vorrel {

uint64_t Transform::ChangeStamp() const {
    uint64_t stamp = 0;
    for (const Transform* t = this; t; t = t->parent) stamp += t->localVersion;
    return stamp;
}

// Walks to the root even when nothing changed, since an ancestor's edit is not pushed down.
// Versions start at 1 and the cached stamp at 0, so the first read computes.
uint64_t Transform::UpdateWorld() const {
    uint64_t parentStamp = parent ? parent->UpdateWorld() : 0;
    uint64_t stamp = parentStamp + localVersion;
    if (stamp == cachedStamp) return stamp;
    if (parent) {
        worldRotation = (parent->worldRotation * localRotation).Normalized();
        worldScale = Vector3::Scale(parent->worldScale, localScale);
        // The parent's scale applies first, then its rotation, then its position: local x 1 under
        // an unrotated parent at x 10 with scale 2 lands at x 12.
        worldPosition = parent->worldPosition + parent->worldRotation * Vector3::Scale(parent->worldScale, localPosition);
    } else {
        worldRotation = localRotation;
        worldScale = localScale;
        worldPosition = localPosition;
    }
    cachedStamp = stamp;
    return stamp;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale = s;
    MarkChanged();
}

Transform::WorldPlacement Transform::World() const {
    const uint64_t stamp = UpdateWorld();
    return {worldPosition, worldRotation, worldScale, stamp};
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return worldPosition;
}
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}
Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale;
}

void Transform::SetPosition(Vector3 p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    MarkChanged();
}

void Transform::SetRotation(Quaternion q) {
    localRotation = (parent ? parent->Rotation().Inverse() * q : q).Normalized();
    MarkChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// A Self delta is turned by the world rotation but not scaled, so its length stays in world units.
void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation * q);
    else
        SetRotation(q * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (d.SqrLength() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    UpdateWorld();
    return worldPosition + worldRotation * Vector3::Scale(worldScale, local);
}

// Undoes TransformPoint's steps in reverse order. An axis with zero scale cannot be inverted and
// yields 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    UpdateWorld();
    Vector3 v = worldRotation.Inverse() * (world - worldPosition);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, worldScale.x), safeDiv(v.y, worldScale.y), safeDiv(v.z, worldScale.z)};
}

// A null parent makes this a root. The local scale is left as it is even with keepWorld, so the
// world scale may change.
void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read before the links change, while the old parent still defines the world placement.
    Vector3 p = Position();
    Quaternion r = Rotation();
    // The stamp of this subtree must move past every value it had under the old parent.
    uint64_t stampBefore = ChangeStamp();
    if (parent) std::erase(parent->children, this);
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (keepWorld) {
        localPosition = parent ? parent->InverseTransformPoint(p) : p;
        localRotation = (parent ? parent->Rotation().Inverse() * r : r).Normalized();
    }
    // With version 3 under a root at version 5 the stamp is 8; detaching gives 3 + 9 = 12. Left at
    // 3, later edits could bring it back to 8 and revive a stale cache here or in a descendant.
    localVersion += stampBefore + 1;
    gameObject->OnParentChanged();
}

Transform* Transform::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children[static_cast<size_t>(index)] : nullptr;
}

// Each path part is matched against direct children only, and the first of equal names wins
// without backtracking. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* found = nullptr;
        for (Transform* c : at->children)
            if (c->gameObject->name == part) {
                found = c;
                break;
            }
        if (!found) return nullptr;
        at = found;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// Counts a transform as its own child, which SetParent's cycle check tolerates because it has
// already returned for itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

}  // namespace vorrel
