/*
 * Builds a flat fan mesh once at start and then tests one transform against a cone each frame
 * until it is first found inside. The drawn fan and the watched cone have separate sizes, so
 * changing one leaves the other as it was. Setting needDetecting again rearms the watch.
 */
#include "game/modes/hide_and_seek/sector_detect.h"

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/modes/hide_and_seek/killer_rules.h"

namespace Kavo::Game {

bool SectorDetect::UmbrellaAttact(const vorrel::Transform& attacker, const vorrel::Transform& attacked, float angle,
                                  float radius) {
    return InViewCone(attacked.Position() - attacker.Position(), attacker.Forward(), angle, radius);
}

void SectorDetect::OnStart() {
    if (!mf) mf = Get<vorrel::MeshHolder>();
    if (!mr) mr = Get<vorrel::Renderer>();
    vorrel::MeshHolder* holder = mf.Get();
    if (!holder) return;
    // The centre, then the rim from one edge of the fan to the other, in the object's own space.
    std::vector<vorrel::Vector3> vertices{vorrel::Vector3::Zero()};
    // Mesh vertices are local while Forward() is in world space; without this turn back the
    // object's rotation would count twice.
    const vorrel::Quaternion toLocal = transform().Rotation().Inverse();
    const vorrel::Vector3 forward = transform().Forward();
    for (int i = -1; i < RimVertexCount - 1; ++i) {
        // Steps of 0.45 degrees: i = -1 gives -22.95 and i = 98, the last, gives 21.6.
        const float degrees = FanAngle / RimVertexCount * static_cast<float>(i) - FanAngle / 2;
        vertices.push_back(toLocal * (vorrel::Quaternion::AngleAxis(degrees, vorrel::Vector3::Up()) * forward * FanRadius));
    }
    std::vector<int> triangles;
    // 101 vertices make 99 triangles sharing the centre, from 0, 1, 2 to 0, 99, 100.
    for (int k = 0; k + 2 < static_cast<int>(vertices.size()); ++k) triangles.insert(triangles.end(), {0, k + 1, k + 2});
    auto mesh = std::make_shared<vorrel::Mesh>();
    mesh->Set(std::move(vertices), std::move(triangles));
    holder->mesh = std::move(mesh);
}

void SectorDetect::OnUpdate() {
    if (!needDetecting || !attacked) return;
    if (!UmbrellaAttact(transform(), *attacked, DetectAngle, DetectRadius)) return;
    needDetecting = false;
    vorrel::LogError("检查到玩家");
}

}  // namespace Kavo::Game
