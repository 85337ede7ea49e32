// A few clients in one Puppets room on the in-process relay (tests/scenes/mode_room_fixture.h),
// with the doll's phases and Puppets' own manager and window at hand.
#pragma once

#include "game/modes/puppets/judge_state.h"
#include "game/modes/puppets/puppets_mode_manager.h"
#include "game/modes/puppets/puppets_mode_window.h"
#include "mode_room_fixture.h"

namespace Kavo::Scenes::testing {

class PuppetsRoom : public ModeRoom {
public:
    /// `clients` clients join one Puppets room and load its scene; every client's frames are
    /// `frameTime` long.
    void Start(int clients, double frameTime = 0.05) { ModeRoom::Start(Game::GameMode::Puppets, clients, {}, frameTime); }

    Game::PuppetsModeManager* Manager(int i);
    Game::PuppetsModeWindow* Window(int i);
    Game::JudgeState PhaseOf(int i) { return Manager(i)->judgeState; }
    /// Runs until client i's doll is in `phase`.
    bool RunUntilPhase(int i, Game::JudgeState phase, double seconds = 20);

    using ModeRoom::Stick;
    /// Pushes client i's movement stick forward by `vertical` (0 lets go).
    void Stick(int i, float vertical) { ModeRoom::Stick(i, 0, vertical); }
};

}  // namespace Kavo::Scenes::testing
