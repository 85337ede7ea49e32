// A frame of a scene with many objects of one component each: the cost per component per frame.
#include <benchmark/benchmark.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"

using namespace vorrel;

namespace {

struct Spinner : Component {
    float angle = 0;
    void OnUpdate() override {
        angle += 90.0f * DeltaTime();
        if (angle > 360.0f) angle -= 360.0f;
    }
};

void BM_TickComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ClientContext ctx("bench", 1);
    {
        ContextScope scope(ctx);
        for (int i = 0; i < count; ++i) CreateObject("spinner")->Add<Spinner>();
    }
    ctx.Tick(1.0f / 60);
    for (auto _ : state) ctx.Tick(1.0f / 60);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
