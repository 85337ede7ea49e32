// Navigation in a level of rooms of the size a hide-and-seek round is played in: a 60 x 60 m
// floor split into nine rooms by walls with doorways, with crates and pillars in the rooms (40
// obstacle boxes in all). Measures building the navigation mesh from the scene (collecting the
// scenery included), one path query across the level, and a frame of 20 agents walking between
// random points, with the allocations Recast and Detour make in it.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"

// Recast's and Detour's heap allocations are counted through their allocators. An agent's path
// corridor is made with the agent and the search scratch with the mesh, so a frame of walking
// has nothing of its own to grow.
namespace {
std::atomic<long> allocations{0};

void* CountedRecastAlloc(size_t size, rcAllocHint) {
    ++allocations;
    return std::malloc(size);
}
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    ++allocations;
    return std::malloc(size);
}
const bool countNavigation = [] {
    rcAllocSetCustom(CountedRecastAlloc, std::free);
    dtAllocSetCustom(CountedDetourAlloc, std::free);
    return true;
}();
}  // namespace

using namespace vorrel;

namespace {

constexpr float kHalfSize = 30;
constexpr float kWallHeight = 3;
constexpr float kFrame = 1.0f / 30;

void Box(Vector3 footCentre, Vector3 size, bool walkable = false) {
    GameObject* box = CreateObject(walkable ? "Floor" : "Wall");
    box->transform.SetPosition({footCentre.x, footCentre.y + size.y / 2, footCentre.z});
    box->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    if (walkable) box->Add<NavMeshWalkable>();
}

/// A random point on the floor, inside the outer walls.
Vector3 RandomFloorPoint(Random& random) {
    return {random.Range(-kHalfSize + 1, kHalfSize - 1), 0, random.Range(-kHalfSize + 1, kHalfSize - 1)};
}

/// Walks to random points of the level, one after the other.
struct Wanderer : Component {
    NavMeshAgent* agent = nullptr;
    void OnCreate() override { agent = Get<NavMeshAgent>(); }
    void OnUpdate() override {
        if (!agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance)
            agent->SetDestination(RandomFloorPoint(Context().random));
    }
};

struct Level {
    ClientContext ctx{"bench", 1};
    Level() {
        ContextScope scope(ctx);
        Box({0, -1, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, true);
        for (float side : {-kHalfSize, kHalfSize}) {
            Box({side, 0, 0}, {0.5f, kWallHeight, 2 * kHalfSize});
            Box({0, 0, side}, {2 * kHalfSize, kWallHeight, 0.5f});
        }
        // Two walls each way make nine rooms of 20 m; each wall has a 2 m doorway into every
        // room it borders, so a wall is four boxes.
        const float segments[4][2] = {{-30, -21}, {-19, -1}, {1, 19}, {21, 30}};
        for (float line : {-10.0f, 10.0f})
            for (const auto& s : segments) {
                const float middle = (s[0] + s[1]) / 2, length = s[1] - s[0];
                Box({line, 0, middle}, {0.3f, kWallHeight, length});
                Box({middle, 0, line}, {length, kWallHeight, 0.3f});
            }
        // Twenty crates and pillars, two or three to a room, clear of the doorways.
        for (int i = 0; i < 20; ++i) {
            const int room = i % 9;
            const Vector3 centre{(room % 3 - 1) * 20.0f, 0, (room / 3 - 1) * 20.0f};
            const Vector3 offset{ctx.random.Range(-6.0f, 6.0f), 0, ctx.random.Range(-6.0f, 6.0f)};
            const bool pillar = i % 2 == 0;
            Box(centre + offset, pillar ? Vector3{0.8f, kWallHeight, 0.8f} : Vector3{1.5f, 1.0f, 1.5f});
        }
    }
};

void BM_NavMeshBuild(benchmark::State& state) {
    Level level;
    ContextScope scope(level.ctx);
    const NavMeshBuildSettings settings;
    int polygons = 0, obstacles = 0;
    for (Collider* c : level.ctx.world.FindAllOfType<Collider>()) obstacles += !c->Get<NavMeshWalkable>();
    for (auto _ : state) {
        std::unique_ptr<NavMesh> mesh = NavMesh::Build(CollectNavMeshGeometry(level.ctx.world), settings);
        polygons = mesh ? mesh->PolygonCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
    state.counters["obstacle_boxes"] = obstacles;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_NavMeshPath(benchmark::State& state) {
    Level level;
    ContextScope scope(level.ctx);
    NavMesh* mesh = CurrentNavigation().ActiveMesh();
    // 1,000 walks between random points of the level, mostly from room to room.
    std::vector<Vector3> from, to;
    for (int i = 0; i < 1000; ++i) {
        from.push_back(RandomFloorPoint(level.ctx.random));
        to.push_back(RandomFloorPoint(level.ctx.random));
    }
    std::vector<Vector3> corners;
    long cornerCount = 0, complete = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < from.size(); ++i) {
            complete += mesh->CalculatePath(from[i], to[i], corners) == NavPathStatus::Complete;
            cornerCount += static_cast<long>(corners.size());
        }
    }
    const double paths = static_cast<double>(state.iterations()) * 1000;
    state.counters["time_per_path"] =
        benchmark::Counter(paths, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["corners_per_path"] = static_cast<double>(cornerCount) / paths;
    state.counters["complete_share"] = static_cast<double>(complete) / paths;
}
BENCHMARK(BM_NavMeshPath)->Unit(benchmark::kMillisecond);

void BM_AgentsFrame(benchmark::State& state) {
    Level level;
    ContextScope scope(level.ctx);
    for (int i = 0; i < 20; ++i) {
        GameObject* walker = CreateObject("Walker");
        walker->transform.SetPosition(RandomFloorPoint(level.ctx.random));
        walker->Add<NavMeshAgent>()->speed = 4;
        walker->Add<Wanderer>();
    }
    for (int i = 0; i < 30; ++i) level.ctx.Tick(kFrame);
    long before = allocations;
    for (auto _ : state) level.ctx.Tick(kFrame);
    state.counters["navigation_allocs_per_frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
