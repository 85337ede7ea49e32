// The network logic of the mode of bombs passed from player to player: its round's room
// properties and the turn phase the master publishes under "a8_a".
#pragma once

#include "game/core/round_network_mode.h"
#include "game/modes/run_chase/bomb_turn.h"

namespace Kavo::Game {

class RunChaseMode : public RoundNetworkMode<GameMode::RunChase> {
public:
    static BomberState BombState() { return CurrentRoomProperty<BomberState>::Get(Keys::BombState); }
    static void SetBombState(BomberState value) { CurrentRoomProperty<BomberState>::Set(Keys::BombState, value); }
};

}  // namespace Kavo::Game
