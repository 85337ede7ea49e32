// The seeded random generator of a client. Its draws are defined here, bit for bit, so that one
// seed gives one run on every standard library.
#pragma once

#include <cstdint>
#include <vector>

namespace vorrel {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    /// 64 uniformly random bits (xoshiro256**).
    uint64_t Next();
    /// Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    /// Uniform float in [min, max].
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value();
    bool Chance(float probability) { return Value() < probability; }

    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[Range(0, i + 1)]);
    }

private:
    uint64_t state[4];
};

}  // namespace vorrel
