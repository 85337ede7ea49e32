// Platform hooks for the advertising-identifier permission and the store's review prompt. This
// platform has neither, so both do nothing.
#pragma once

namespace Kavo::Game {

class IDFA {
public:
    IDFA() = delete;
    static void RequestIDFA() {}
    static void InAppReviews() {}
};

}  // namespace Kavo::Game
