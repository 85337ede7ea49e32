// A rat of the killers' level: once let out it runs from key point to key point, never to the one
// it is nearest, a little off each. Rats are scenery, not networked: every client runs its own
// with its own draws.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vorrel {
class NavMeshAgent;
class Transform;
}  // namespace vorrel

namespace Kavo::Game {

class RatPartol final : public vorrel::Component {
public:
    /// Farthest a rat's goal lies off its key point, either way along x and z.
    static constexpr int GoalSpreadMin = -3;
    static constexpr int GoalSpreadMax = 2;

    bool isRelease = false;
    bool IsAgentWalking = false;
    vorrel::Weak<vorrel::NavMeshAgent> agent;

    /// The round runs: the rat starts running about.
    void Release() { isRelease = true; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void PickTarget();

    std::vector<vorrel::Transform*> sortedPoints;
};

}  // namespace Kavo::Game
