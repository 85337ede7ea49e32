/*
 * Copies materials and looks up texture offsets by shader name, with the main texture in its own
 * field and the others in a small list searched in order.
 */
#include "engine/render/material.h"

namespace vorrel {

std::shared_ptr<Material> Material::Copy() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

Vector2 Material::TextureOffset(std::string_view texture) const {
    if (texture == kMainTexture) return mainTextureOffset;
    for (const auto& [n, offset] : otherOffsets)
        if (n == texture) return offset;
    return {};
}

void Material::SetTextureOffset(std::string_view texture, Vector2 offset) {
    // The main texture must never enter the list, because TextureOffset would not look for it
    // there.
    if (texture == kMainTexture) {
        mainTextureOffset = offset;
        return;
    }
    for (auto& [n, value] : otherOffsets)
        if (n == texture) {
            value = offset;
            return;
        }
    otherOffsets.emplace_back(std::string(texture), offset);
}

}  // namespace vorrel
