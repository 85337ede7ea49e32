// How a surface is drawn: a colour, a main texture by name and its offset and scale. Renderers
// share materials; a renderer that needs its own look takes an instance copy (Renderer::OwnMaterial).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace vorrel {

class Material {
public:
    /// The name shaders give the main texture.
    static constexpr std::string_view kMainTexture = "_MainTex";

    std::string name;
    Color color = Color::White();
    std::string mainTexture;
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale{1, 1};

    Material() = default;
    explicit Material(std::string n, Color c = Color::White()) : name(std::move(n)), color(c) {}

    /// A copy of this material that can be changed alone.
    std::shared_ptr<Material> Copy() const;

    /// Offset of a texture by its shader name; the main texture's is `mainTextureOffset`.
    Vector2 TextureOffset(std::string_view texture) const;
    void SetTextureOffset(std::string_view texture, Vector2 offset);

private:
    std::vector<std::pair<std::string, Vector2>> otherOffsets;
};

}  // namespace vorrel
