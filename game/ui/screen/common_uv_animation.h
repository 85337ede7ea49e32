// Scrolls the texture of an interface image endlessly: the image's material moves its main
// texture's offset by a speed per second on each axis.
#pragma once

#include <memory>

#include "engine/core/component.h"

namespace vorrel {
class Material;
}

namespace Kavo::Game {

class CommonUVAnimation : public vorrel::Component {
public:
    /// Texture offset per second.
    float SpeedX = 1;
    float SpeedY = 1;

    void OnStart() override;
    void OnUpdate() override;

private:
    std::shared_ptr<vorrel::Material> material;
    // The offsets grow without wrapping: a texture repeats, so only their fraction shows.
    float deltX = 0;
    float deltY = 0;
};

}  // namespace Kavo::Game
