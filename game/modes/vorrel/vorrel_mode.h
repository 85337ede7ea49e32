// The network logic of the mode of a field of vanishing terrain under a rotating knife: its
// round's room properties and the terrain piece the master picked last ("f1").
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

class VorrelMode : public RoundNetworkMode<GameMode::Vorrel> {
public:
    /// Index of the terrain piece picked last; 0 while none has been picked.
    static int DestroyTerrainIndex() { return CurrentRoomProperty<int>::Get(Keys::DestroyTerrainIndex); }
    static void SetDestroyTerrainIndex(int value) { CurrentRoomProperty<int>::Set(Keys::DestroyTerrainIndex, value); }
};

}  // namespace Kavo::Game
