/*
 * Expands one seed into four state words and derives the other draws from Next, so integer and
 * float draws advance one shared sequence. Adding or reordering draws therefore changes later
 * results for the same seed.
 */
#include "engine/core/random.h"

namespace vorrel {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances `seed` by reference, so each word comes from a different step.
    for (auto& s : state) s = SplitMix(seed);
}

uint64_t Random::Next() {
    uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widening first keeps the subtraction from overflowing, even from INT_MIN to INT_MAX.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Redrawing at or above a multiple of `span` avoids modulo bias. If the largest draw were 15
    // and the span 6, the limit would be 12, leaving two draws per result.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

// The top 24 bits fit a float exactly, and dividing by their largest value makes both 0 and 1
// reachable.
float Random::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace vorrel
