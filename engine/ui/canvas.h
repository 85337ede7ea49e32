// The root of an interface: elements under it are laid out in its size (interface units).
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vorrel {

class Canvas : public Component {
public:
    Vector2 size{1920, 1080};
};

}  // namespace vorrel
