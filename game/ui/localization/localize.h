// The interface languages, stored as a 32-bit integer.
#pragma once

#include <cstdint>

namespace Kavo::Game {

enum class Localize : int32_t {
    Chinese = 0,
    English = 1,
    Japanese = 2,
    Spain = 3,
    Portugal = 4,
    Korean = 5,
    French = 6,
    German = 7,
    Russian = 8,
    Italian = 9,
    Traditional = 10,
};

}  // namespace Kavo::Game
