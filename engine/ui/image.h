// A picture widget: a sprite drawn in a colour, partly when filled below 1, with an optional
// material of its own (for scrolling textures).
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vorrel {

class Material;

/// A named picture with its size in pixels; resources hand these out by path.
struct Sprite {
    std::string name;
    Vector2 size;
};

class Image : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    /// Share of the picture shown, 0 to 1.
    float fillAmount = 1;
    std::shared_ptr<Material> material;

    void SetFillAmount(float amount);
};

}  // namespace vorrel
