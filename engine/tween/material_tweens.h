// Colour tweens of materials. The tween keeps the material alive until it ends.
#pragma once

#include <memory>

#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace vorrel {

class Material;

Tween ColorTo(std::shared_ptr<Material> material, Color target, float duration);

}  // namespace vorrel
