// The physics world of a busy round: 32 walking characters over 500 static boxes (a floor of
// 400 tiles and 100 crates). Measures one physics step (walkers, simulation, write-back,
// contacts) and RaycastAll through the crowd, and counts heap allocations per step.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/movement/movement_hooks.h"
#include "engine/movement/mover.h"
#include "engine/movement/walker_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

// Every heap allocation of the program is counted: ours through operator new, Bullet's through
// its aligned allocator, installed before anything of Bullet's exists.
namespace {
// Both allocation hooks below add to this, and BM_PhysicsStep reports the difference between two
// readings of it. It is constant-initialized, so an operator new called while other globals are
// still being constructed finds it ready.
std::atomic<long> allocations{0};

// std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
// 100 bytes at alignment 16 become 112.
void* CountedAlignedAlloc(size_t size, int alignment) {
    ++allocations;
    size_t a = static_cast<size_t>(alignment);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void AlignedFree(void* p) { std::free(p); }
// The initializer runs with the program's globals, ahead of main and so of the first Arena.
const bool countBullet = [] {
    btAlignedAllocSetCustomAligned(CountedAlignedAlloc, AlignedFree);
    return true;
}();
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// A request for zero bytes asks malloc for one, since malloc(0) may return null and that would be
// thrown as bad_alloc. The standard library's operator new[] forwards here, so arrays are counted
// too.
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace vorrel;

namespace {

/// Walks in circles of its own and heads back to the middle near the edge, so the crowd keeps
/// walking over the floor and into crates; now and then it jumps.
struct CircleInput : CharacterInput {
    float phase = 0;
    PhysicsWorld* physics = nullptr;
    void OnCreate() override { physics = &Context().Service<PhysicsWorld>(); }
    float GetHorizontalMovementInput() override { return Direction().x; }
    float GetVerticalMovementInput() override { return Direction().z; }
    // True during one step in 97. The phase shifts which one: character 3 adds 30 and jumps at
    // steps 67, 164 and so on, and no two of the 32 phases share a step.
    bool IsJumpKeyPressed() override { return (physics->StepCount() + static_cast<int64_t>(phase * 10)) % 97 == 0; }
    // Further than 15 m from the origin, height ignored, this is the unit vector back to it.
    // Nearer, the heading turns 0.04 radians a step, a full circle in about 157 steps. It follows
    // the step count because the benchmark loop calls Simulate without ticking the context.
    Vector3 Direction() const {
        Vector3 p = transform().Position();
        if (Vector3{p.x, 0, p.z}.Length() > 15) return Vector3{-p.x, 0, -p.z}.Normalized();
        float a = phase + static_cast<float>(physics->StepCount()) * 0.04f;
        return {std::sin(a), 0, std::cos(a)};
    }
};

struct Arena {
    ClientContext ctx{"bench", 1};
    Arena() {
        ContextScope scope(ctx);
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z) {
                GameObject* tile = CreateObject("tile");
                // Tile centres run from -19 to 19, so the floor spans -20 to 20 both ways with its
                // top at height 0.
                tile->transform.SetPosition({x * 2.0f - 19, -0.5f, z * 2.0f - 19});
                tile->AddWith<BoxCollider>([](BoxCollider& b) { b.SetSize({2, 1, 2}); });
            }
        for (int i = 0; i < 100; ++i) {
            GameObject* crate = CreateObject("crate");
            crate->transform.SetPosition({ctx.random.Range(-18.0f, 18.0f), 0.5f, ctx.random.Range(-18.0f, 18.0f)});
            crate->AddWith<BoxCollider>([](BoxCollider& b) { b.SetSize({1, 1, 1}); });
        }
        ctx.world.BeginBuild();
        for (int i = 0; i < 32; ++i) {
            GameObject* c = CreateObject("Character");
            c->layer = Layers::Player;
            // Eight columns 4 m apart and four rows 8 m apart; the integer division picks the row.
            // Character 13 is in column 5, row 1, and starts at x 6, z -4.
            c->transform.SetPosition({(i % 8) * 4.0f - 14, 0.5f, (i / 8) * 8.0f - 12});
            c->Add<Mover>();
            c->Add<WalkerController>();
            c->AddWith<CircleInput>([i](CircleInput& in) { in.phase = static_cast<float>(i); });
        }
        ctx.world.EndBuild();
        ctx.Tick(0.02f);
        // Two simulated seconds pass before anything is measured, so the characters are already
        // landed and moving.
        for (int i = 0; i < 100; ++i) Physics().Simulate(0.02f);
    }
    PhysicsWorld& Physics() { return ctx.Service<PhysicsWorld>(); }
};

void BM_PhysicsStep(benchmark::State& state) {
    Arena arena;
    ContextScope scope(arena.ctx);
    PhysicsWorld& physics = arena.Physics();
    // Read after the arena is built and warmed up, so only the allocations of the measured steps
    // are counted.
    long before = allocations;
    for (auto _ : state) physics.Simulate(0.02f);
    long counted = allocations - before;
    state.counters["allocs_per_step"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
    int walking = 0;
    // A check on the final state that the crowd really moved; a character caught in mid-jump is
    // not counted, so fewer than 32 is normal.
    for (WalkerController* w : arena.ctx.world.FindAllOfType<WalkerController>())
        walking += w->IsGrounded() && w->MovementVelocity().Length() > 1;
    int fallen = 0;
    for (WalkerController* w : arena.ctx.world.FindAllOfType<WalkerController>())
        fallen += w->transform().Position().y < -1;
    state.counters["walking_on_ground"] = walking;
    state.counters["fallen"] = fallen;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Arena arena;
    ContextScope scope(arena.ctx);
    PhysicsWorld& physics = arena.Physics();
    // 1,000 rays at chest height in every direction, through crates and characters.
    std::vector<Vector3> origins, directions;
    for (int i = 0; i < 1000; ++i) {
        origins.push_back({arena.ctx.random.Range(-18.0f, 18.0f), 1.0f, arena.ctx.random.Range(-18.0f, 18.0f)});
        float a = arena.ctx.random.Range(0.0f, 2 * kPi);
        // Over 30 m the ray sinks 0.6 m, from 1.0 to 0.4, so it dips below the crates' tops
        // without reaching the floor.
        directions.push_back({std::sin(a), -0.02f, std::cos(a)});
    }
    std::vector<RaycastHit> hits;
    long hitCount = 0;
    // The world is not stepped here, so each iteration casts the same rays into the same scene.
    for (auto _ : state) {
        for (size_t i = 0; i < origins.size(); ++i) {
            physics.RaycastAll(origins[i], directions[i], hits, 30.0f);
            hitCount += static_cast<long>(hits.size());
        }
    }
    // The 1000 must match the number of rays made above. The inverted rate then gives time per
    // cast: 1000 casts in 2 ms read as 2 microseconds.
    double casts = static_cast<double>(state.iterations()) * 1000;
    state.counters["time_per_cast"] = benchmark::Counter(casts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_cast"] = static_cast<double>(hitCount) / casts;
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
