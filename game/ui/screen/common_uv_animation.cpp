/*
 * Takes the material from the image at start and shifts its texture every update; without a
 * material, updates do nothing.
 */
#include "game/ui/screen/common_uv_animation.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"

namespace Kavo::Game {

void CommonUVAnimation::OnStart() {
    if (vorrel::Image* image = Get<vorrel::Image>()) material = image->material;
}

void CommonUVAnimation::OnUpdate() {
    if (!material) return;
    const float dt = vorrel::DeltaTime();
    // Scaling by frame time makes the speed independent of frame rate.
    deltX += SpeedX * dt;
    deltY += SpeedY * dt;
    material->SetTextureOffset(vorrel::Material::kMainTexture, {deltX, deltY});
}

}  // namespace Kavo::Game
