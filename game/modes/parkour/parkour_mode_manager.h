// The parkour scene's manager: the shared round lifecycle with the race on top. Players are not
// moved by the round state: from the round-start countdown on they walk into an entry zone of the
// waiting room, which puts them at one of the start positions behind the start line; the line drops
// when the round runs. Whoever crosses the finish wins, whoever falls into the zone under the
// course is out, and the round is over early once nobody is still racing.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "game/modes/parkour/parkour_mode_window.h"
#include "game/modes/shared/race_manager.h"

namespace Kavo::Game {

class ParkourModeManager final : public RaceManager<ParkourModeWindow> {
public:
    static vorrel::ContextStatic<ParkourModeManager*> Instance;

    ParkourModeManager();

    /// The entry zones of the waiting room, shown from the round-start countdown on.
    vorrel::Weak<vorrel::GameObject> enterToArenaPoint;
    /// The start positions in the arena.
    std::vector<vorrel::Transform*> arenaStartPositions;

    /// The start line stands while the players gather behind it, until the round runs.
    void EnterToArena() override;

    void OnCreate() override;
    void OnDestroy() override;

protected:
    /// The entry zones come and go with the round; the start line drops when it runs.
    void OnModeStateChanged(RoundState state) override;
    /// Whoever has passed wins; everybody else is out.
    void GameOver() override { RaceOver(); }
};

}  // namespace Kavo::Game
