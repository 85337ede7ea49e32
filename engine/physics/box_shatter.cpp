/*
 * Replaces a box with a grid of separate rigid bodies and remembers them through weak references.
 * Shattering deletes the previous pieces first, so one set exists at a time; a force acts on
 * whichever pieces are left when it is applied.
 */
#include "engine/physics/box_shatter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace vorrel {

void BoxShatter::Shatter() {
    DeleteFragments();
    const int nx = std::max(piecesX, 1), ny = std::max(piecesY, 1), nz = std::max(piecesZ, 1);
    const Vector3 piece{size.x / static_cast<float>(nx), size.y / static_cast<float>(ny), size.z / static_cast<float>(nz)};
    // Centre of the first piece. With size.x = 2 and two pieces, piece.x is 1 and the centres lie
    // at -1 + 0.5 = -0.5 and at 0.5.
    const Vector3 corner = size * -0.5f + piece * 0.5f;
    const Quaternion rotation = transform().Rotation();
    fragments.reserve(static_cast<size_t>(nx * ny * nz));
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) {
                const Vector3 local = corner + Vector3{piece.x * static_cast<float>(x), piece.y * static_cast<float>(y),
                                                       piece.z * static_cast<float>(z)};
                GameObject* fragment = CreateObject(gameObject().name + "_Fragment");
                fragment->layer = fragmentLayer;
                fragment->transform.SetPositionAndRotation(transform().TransformPoint(local), rotation);
                // The piece's collider size is in unscaled units, so the piece needs the object's
                // world scale to match its share of the box.
                fragment->transform.SetLocalScale(transform().LossyScale());
                fragment->AddWith<BoxCollider>([&](BoxCollider& box) { box.SetSize(piece); });
                fragment->AddWith<RigidBody>([&](RigidBody& body) { body.SetMass(fragmentMass); });
                fragments.emplace_back(fragment);
            }
}

void BoxShatter::AddExplosionForce(float force, Vector3 centre, float radius, ForceMode mode) {
    for (const Weak<GameObject>& fragment : fragments)
        if (fragment)
            if (RigidBody* body = fragment->Get<RigidBody>()) body->AddExplosionForce(force, centre, radius, 0, mode);
}

void BoxShatter::DeleteFragments() {
    // A piece may have been destroyed elsewhere; its weak reference then tests false and is
    // skipped.
    for (const Weak<GameObject>& fragment : fragments)
        if (fragment) Destroy(fragment.Get());
    fragments.clear();
}

void BoxShatter::OnDestroy() { DeleteFragments(); }

}  // namespace vorrel
