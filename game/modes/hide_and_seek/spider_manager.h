// The spiders of the killers' level: scenery that walks a loop of points, resting now and then.
// The manager puts one spider on every fifth point of the loop, each a random template at a random
// size; every client runs its own spiders with its own draws.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/resources.h"
#include "engine/time/routine.h"

namespace vorrel {
class ClipPlayer;
class NavMeshAgent;
class Transform;
}  // namespace vorrel

namespace Kavo::Game {

class SpiderManager final : public vorrel::Component {
public:
    /// A spider every this many points of the loop.
    static constexpr int PointsPerSpider = 5;
    static constexpr float SmallestScale = 0.3f;
    static constexpr float LargestScale = 0.7f;

    std::vector<vorrel::ObjectTemplate> spider;
    /// The loop the spiders walk.
    std::vector<vorrel::Transform*> point;

    void OnStart() override;
};

class SpiderNavigation final : public vorrel::Component {
public:
    static constexpr float Speed = 2.0f;
    /// Closer than this to its point, a spider has arrived.
    static constexpr float ArrivalDistance = 0.5f;
    static constexpr float ShortestRest = 3.0f;
    static constexpr float LongestRest = 5.0f;

    std::vector<vorrel::Transform*> findPoint;
    /// Index of the point walked to.
    int id = 0;
    vorrel::Weak<vorrel::ClipPlayer> animation;
    vorrel::Weak<vorrel::NavMeshAgent> navMeshAgent;
    vorrel::Transform* target = nullptr;

    /// Walks on to the next point of the loop.
    void FindPoint();

    void OnCreate() override;
    void OnStart() override;

private:
    /// Waits for each arrival, rests and walks on; one at a time, ending with the spider.
    vorrel::Routine Arrivals();
    bool Arrived() const;
};

}  // namespace Kavo::Game
