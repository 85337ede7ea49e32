#include "bots/screen.h"

#include <cmath>

#include "engine/render/camera.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"

namespace vorrel::bots {

using Kavo::Game::GameManager;

Kavo::Character::Character* Screen::OwnCharacter() const {
    ContextScope scope(client);
    GameManager* manager = GameManager::Instance;
    return manager ? manager->localCharacter : nullptr;
}

Outcome Screen::ResultShown() { return Outcome::None; }

Vector2 Screen::StickTowards(Vector3 from, Vector3 to) const {
    Vector3 direction{to.x - from.x, 0, to.z - from.z};
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length < 1e-4f) return {0, 0};
    direction = direction * (1.0f / length);
    Vector3 forward = Vector3::Forward();
    ContextScope scope(client);
    if (Camera* camera = Camera::Main()) {
        const Vector3 seen = camera->transform().Forward();
        const float flat = std::sqrt(seen.x * seen.x + seen.z * seen.z);
        if (flat > 1e-4f) forward = {seen.x / flat, 0, seen.z / flat};
    }
    const Vector3 right{forward.z, 0, -forward.x};
    return {Vector3::Dot(direction, right), Vector3::Dot(direction, forward)};
}

}  // namespace vorrel::bots
