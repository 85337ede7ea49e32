// Position, rotation and scale of a scene object, relative to its parent.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace vorrel {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject(&owner) {}

    GameObject& Owner() const { return *gameObject; }

    Vector3 LocalPosition() const { return localPosition; }
    Quaternion LocalRotation() const { return localRotation; }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(Vector3 delta, Space space = Space::Self);
    /// Turns by `degrees` about `axis`, the axis given in world space or in this object's own space.
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    Transform* Parent() const { return parent; }
    /// Re-parents; keeps the world position and rotation unless told otherwise.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* Child(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    /// A descendant by name, or by a path of names such as "CameraRoot/Target".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    Transform& Root();

    /// Changes whenever the world placement of this object changes (its own or an ancestor's).
    uint64_t ChangeStamp() const;

    struct WorldPlacement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        /// The ChangeStamp these values belong to.
        uint64_t stamp;
    };
    /// Position, rotation, lossy scale and change stamp from one walk up the chain, where
    /// reading them one by one walks it for each.
    WorldPlacement World() const;

private:
    friend class GameObject;
    friend class ObjectWorld;
    void MarkChanged() { ++localVersion; }
    /// Brings the cached world placement up to date and returns the current change stamp.
    uint64_t UpdateWorld() const;

    GameObject* gameObject;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    // A change marks only the transform itself; descendants notice it when they are read,
    // because their stamp is the sum of the versions up the chain. Moving a parent with a large
    // subtree is therefore as cheap as moving a leaf.
    uint64_t localVersion = 1;

    mutable uint64_t cachedStamp = 0;
    mutable Vector3 worldPosition;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale = Vector3::One();
};

}  // namespace vorrel
