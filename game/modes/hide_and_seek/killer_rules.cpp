/*
 * Stateless decisions and per-frame steps: charge and danger live with the caller, which passes
 * them in by reference each frame. The draws return indices into the caller's key points.
 */
#include "game/modes/hide_and_seek/killer_rules.h"

#include <algorithm>

namespace Kavo::Game {

namespace {
/// Positions closer than this are one place.
constexpr float kSamePlace = 1e-4f;
}  // namespace

bool InViewCone(vorrel::Vector3 offset, vorrel::Vector3 axis, float angle, float radius) {
    const float distance = offset.Length();
    // Leaving here also keeps the division below away from a zero length.
    if (distance < kSamePlace) return radius > 0;
    if (distance >= radius) return false;
    // The angle spans the whole cone, so 120 accepts less than 60 degrees either side of the axis.
    return vorrel::Vector3::Angle(offset * (1.0f / distance), axis) < angle / 2;
}

int MostCrowdedPoint(std::span<const int> playersRoundEach) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(playersRoundEach.size()); ++i)
        if (best < 0 || playersRoundEach[i] > playersRoundEach[best]) best = i;
    return best;
}

int ArenaSpawnPoint(int keyPointCount, vorrel::Random& random) {
    if (keyPointCount <= 0) return -1;
    if (keyPointCount == 1) return 0;
    return random.Range(0, keyPointCount - 1);
}

int TeleportPoint(int keyPointCount, vorrel::Random& random) {
    if (keyPointCount < 2) return -1;
    // The upper bound is exclusive: two points always give index 1, more give 1 or 2.
    return random.Range(1, std::min(keyPointCount, 3));
}

int RatPoint(int keyPointCount, vorrel::Random& random) {
    if (keyPointCount < 2) return -1;
    return random.Range(1, keyPointCount);
}

int KillersInPlay(int players, int killers) {
    if (killers <= 0) return 0;
    // Rounds up: 8 players get one killer, 9 get two, if the level holds that many.
    return std::clamp((players + PlayersPerKiller - 1) / PlayersPerKiller, 1, killers);
}

bool HeadLight::Step(float& energy, bool& on, float deltaTime) {
    if (!on) {
        energy = std::min(FullCharge, energy + deltaTime);
        return false;
    }
    energy -= deltaTime;
    if (energy >= 0) return false;
    on = false;
    return true;
}

bool LookDangerStep(float& danger, bool looking, float deltaTime) {
    if (!looking) {
        danger = 0;
        return false;
    }
    danger += deltaTime;
    // The time is not reset here, so this stays true each frame until the player looks away.
    return danger > DeadlyLookTime;
}

}  // namespace Kavo::Game
