// The base of the scene managers of the races over a course (the glass bridge, parkour, escape):
// the mode's manager (game/modes/shared/mode_manager.h) with what every race shares. The round is
// over early once nobody is still racing; at its end whoever has passed wins and everybody else is
// out; an eliminated player's controls go dead; and the players are put at the start of the course.
#pragma once

#include "engine/core/context.h"
#include "engine/core/random.h"
#include "engine/math/vector.h"
#include "game/character/character.h"
#include "game/modes/shared/mode_manager.h"
#include "game/modes/shared/characters_in_play.h"

namespace Kavo::Game {

template <class Window>
class RaceManager : public ModeManager<Window> {
public:
    using ModeManager<Window>::ModeManager;

protected:
    using RoundLifecycle::LocalCharacter;

    /// Puts the local player at `centre`, up to `spreadX` and `spreadZ` either way.
    void PutLocalPlayerNear(vorrel::Vector3 centre, float spreadX, float spreadZ) {
        Character* local = LocalCharacter();
        if (!local) return;
        vorrel::Random& random = this->Context().random;
        local->transform().SetPosition(centre + vorrel::Vector3{random.Range(-spreadX, spreadX), 0, random.Range(-spreadZ, spreadZ)});
    }
    /// The end of the race for the local player: through the finish is a win, anything else is out.
    void RaceOver() {
        if (Character* local = LocalCharacter()) this->EndRoundForLocalPlayer(local->isPass);
    }
    bool RoundEndsEarly() override { return NobodyLeftInPlay(); }
};

}  // namespace Kavo::Game
