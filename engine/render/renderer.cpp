/*
 * Manages a renderer's material slots and copies a shared material only when an own one is asked
 * for. The owned flags run parallel to the materials, and both lists must change together.
 */
#include "engine/render/renderer.h"

namespace vorrel {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) {
        materials.push_back(std::move(material));
        owned.push_back(false);
        return;
    }
    materials[0] = std::move(material);
    // Clearing the flag makes the next OwnMaterial call copy the new material instead of handing
    // out the shared one.
    owned[0] = false;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials = std::move(list);
    owned.assign(materials.size(), false);
}

void Renderer::MakeOwn(size_t index) {
    // An empty slot stays null, and a slot already copied keeps its instance, so earlier changes
    // to it survive.
    if (materials[index] && !owned[index]) {
        materials[index] = materials[index]->Copy();
        owned[index] = true;
    }
}

std::shared_ptr<Material> Renderer::OwnMaterial() {
    if (materials.empty()) return nullptr;
    MakeOwn(0);
    return materials[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::OwnMaterials() {
    for (size_t i = 0; i < materials.size(); ++i) MakeOwn(i);
    return materials;
}

}  // namespace vorrel
