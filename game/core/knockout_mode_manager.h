// The knockout tournament's manager: its presence on a client means a tournament is running
// there. It is kept across the scene loads of the tournament's rounds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/context_static.h"

namespace Kavo::Game {

class KnockoutModeManager : public vorrel::Component {
public:
    /// Set while the manager exists on this client.
    static vorrel::ContextStatic<KnockoutModeManager*> Instance;

    /// Index of the round being played in the tournament's list of modes; 0 at creation.
    int modeIndex = 0;

    bool IsFirstRound() const { return modeIndex == 0; }

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Kavo::Game
