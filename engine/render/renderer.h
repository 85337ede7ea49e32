// Draws the mesh of its object (MeshHolder) with its materials, while visible.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace vorrel {

class Renderer : public Component {
public:
    bool visible = true;

    /// The first material as shared with other renderers (may be null).
    std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    /// This renderer's own copy of its first material, made on first use so that changing it
    /// changes this renderer only. Null when it has no material.
    std::shared_ptr<Material> OwnMaterial();
    /// Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& OwnMaterials();

private:
    void MakeOwn(size_t index);
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<bool> owned;
};

}  // namespace vorrel
