/*
 * Tweens a material's colour through ValueTo, with callbacks that share ownership of the material;
 * a null material gives an empty handle.
 */
#include "engine/tween/material_tweens.h"

#include "engine/render/material.h"
#include "engine/tween/value_tweens.h"

namespace vorrel {

Tween ColorTo(std::shared_ptr<Material> material, Color target, float duration) {
    if (!material) return {};
    // The address serves only for finding the tween; no life flag is attached.
    TweenTarget key = TweenTarget::Key(material.get());
    return ValueTo<Color>(
        key, [material] { return material->color; }, [material](Color c) { material->color = c; }, target, duration);
}

}  // namespace vorrel
