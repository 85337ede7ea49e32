// The base of a mode's scene manager: the shared round (game/core/round_lifecycle.h) with the
// mode's window at hand, so that the shared steps (a fall, the end of the round) can show the
// local player's result in it.
#pragma once

#include "game/core/round_lifecycle.h"

namespace Kavo::Game {

template <class Window>
class ModeManager : public RoundLifecycle {
public:
    using RoundLifecycle::RoundLifecycle;

protected:
    /// The mode's window shows the result, when it exists; it counts only the first of a round.
    void ShowResult(bool isWin) override {
        if (Window* window = Window::mInstance) window->ShowResult(isWin);
    }
};

}  // namespace Kavo::Game
