// Breaks a box into smaller boxes that fly apart: the box of `size` centred on the object is cut
// into a grid of `pieces` along its own axes, and each piece becomes an object of its own, placed
// where its part of the box stood, with a box collider and a rigid body. The pieces are kept by
// the shatter and go with the next Shatter, DeleteFragments or the shatter's own end.
//
//     auto* shatter = debris->Add<BoxShatter>();
//     shatter->size = {2, 0.2f, 3};
//     shatter->Shatter();
//     shatter->AddExplosionForce(300, centre, 2);
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"

namespace vorrel {

class GameObject;

class BoxShatter final : public Component {
public:
    /// Full edge lengths of the box that is cut, in the object's own space.
    Vector3 size = Vector3::One();
    /// Pieces along x, y and z; a count below one counts as one.
    int piecesX = 2;
    int piecesY = 1;
    int piecesZ = 2;
    /// Kilograms per piece.
    float fragmentMass = 1;
    /// The layer the pieces are on; the scene decides what they may touch.
    int fragmentLayer = Layers::Default;

    /// Cuts the box into pieces; pieces of an earlier cut are deleted first.
    void Shatter();
    /// Pushes every piece away from `centre` (RigidBody::AddExplosionForce).
    void AddExplosionForce(float force, Vector3 centre, float radius, ForceMode mode = ForceMode::Force);
    /// Deletes the pieces now.
    void DeleteFragments();
    /// The pieces still there.
    const std::vector<Weak<GameObject>>& Fragments() const { return fragments; }

    void OnDestroy() override;

private:
    std::vector<Weak<GameObject>> fragments;
};

}  // namespace vorrel
