// A view sector on the floor: a fan 45 degrees wide and 40 m long drawn from its object forward,
// which also watches one transform in a smaller cone (60 degrees, 4 m) and logs the first time it
// comes in.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vorrel {
class MeshHolder;
class Renderer;
class Transform;
}  // namespace vorrel

namespace Kavo::Game {

class SectorDetect final : public vorrel::Component {
public:
    static constexpr float FanAngle = 45.0f;
    static constexpr float FanRadius = 40.0f;
    static constexpr int RimVertexCount = 100;
    static constexpr float DetectAngle = 60.0f;
    static constexpr float DetectRadius = 4.0f;

    /// The transform watched.
    vorrel::Transform* attacked = nullptr;
    bool needDetecting = true;
    vorrel::Weak<vorrel::MeshHolder> mf;
    vorrel::Weak<vorrel::Renderer> mr;

    /// The plain cone test of the watch: no line of sight is asked for.
    static bool UmbrellaAttact(const vorrel::Transform& attacker, const vorrel::Transform& attacked, float angle,
                               float radius);

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace Kavo::Game
