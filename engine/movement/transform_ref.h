// A reference to a transform that reads as null once its object is destroyed, for settings that
// point at other objects (the camera a walker steers by, the camera a rig places).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace vorrel {

class TransformRef {
public:
    TransformRef() = default;
    TransformRef(Transform* t) : object(t ? &t->Owner() : nullptr) {}

    Transform* Get() const {
        GameObject* o = object.Get();
        return o ? &o->transform : nullptr;
    }
    operator Transform*() const { return Get(); }
    Transform* operator->() const { return Get(); }

private:
    Weak<GameObject> object;
};

}  // namespace vorrel
