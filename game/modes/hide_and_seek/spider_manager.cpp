/*
 * Places spiders along a shared list of points and walks each of them round it. The manager gives
 * a new spider the whole list and the index it stands on; the spider then heads for the next
 * index. From there a routine repeats the same round: wait for arrival, idle, perhaps rest, walk
 * on.
 */
#include "game/modes/hide_and_seek/spider_manager.h"

#include "engine/animation/clip_player.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_agent.h"

namespace Kavo::Game {

void SpiderManager::OnStart() {
    if (spider.empty()) return;
    vorrel::Random& random = Context().random;
    // With 12 points, spiders are put at indices 0, 5 and 10; a null entry there is skipped, not
    // replaced by a neighbour.
    for (size_t i = 0; i < point.size(); i += PointsPerSpider) {
        if (!point[i]) continue;
        const vorrel::ObjectTemplate& kind = spider[static_cast<size_t>(random.Range(0, static_cast<int>(spider.size())))];
        vorrel::GameObject* body = kind.Instantiate(point[i]);
        if (!body) continue;
        body->transform.SetLocalScale(vorrel::Vector3::One() * random.Range(SmallestScale, LargestScale));
        // SpiderNavigation::OnStart reads both fields, so they have to be filled in here.
        body->AddWith<SpiderNavigation>([&](SpiderNavigation& walker) {
            walker.findPoint = point;
            walker.id = static_cast<int>(i);
        });
    }
}

void SpiderNavigation::OnCreate() {
    if (!animation) animation = gameObject().GetInChildren<vorrel::ClipPlayer>(true);
    if (!navMeshAgent) navMeshAgent = Get<vorrel::NavMeshAgent>();
}

void SpiderNavigation::OnStart() {
    if (vorrel::NavMeshAgent* legs = navMeshAgent.Get()) legs->speed = Speed;
    if (id >= 0 && id < static_cast<int>(findPoint.size())) target = findPoint[static_cast<size_t>(id)];
    // Moves on from the spawn point at once: a spider placed at index 5 first walks to 6.
    FindPoint();
    StartRoutine(Arrivals());
}

void SpiderNavigation::FindPoint() {
    if (findPoint.empty()) return;
    if (vorrel::ClipPlayer* clips = animation.Get()) clips->Play("run");
    // After the last index, or from a negative one, the walk goes on at 0.
    id = id + 1 < static_cast<int>(findPoint.size()) && id >= 0 ? id + 1 : 0;
    target = findPoint[static_cast<size_t>(id)];
    if (vorrel::NavMeshAgent* legs = navMeshAgent.Get(); legs && target) legs->SetDestination(target->Position());
}

bool SpiderNavigation::Arrived() const {
    // Squares are compared to spare a root: under 0.25 counts as arrived.
    return target && (transform().Position() - target->Position()).SqrLength() < ArrivalDistance * ArrivalDistance;
}

vorrel::Routine SpiderNavigation::Arrivals() {
    vorrel::Random& random = Context().random;
    while (!findPoint.empty()) {
        co_await vorrel::WaitUntil([this] { return Arrived(); });
        if (vorrel::ClipPlayer* clips = animation.Get()) clips->Play("idle");
        // A draw above 0.5 rests 3 to 5 seconds; otherwise the spider goes on after one frame.
        if (random.Value() > 0.5f)
            co_await vorrel::WaitSeconds(random.Range(ShortestRest, LongestRest));
        else
            co_await vorrel::NextFrame();
        FindPoint();
    }
}

}  // namespace Kavo::Game
