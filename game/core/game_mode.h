// Which mode a room plays. Stored and sent as a 32-bit integer; 13 to 20 are not used.
#pragma once

#include <cstdint>

namespace Kavo::Game {

enum class GameMode : int32_t {
    None = 0,
    Puppets = 1,
    Parkour = 2,
    TugofWar = 3,
    Pinball = 4,
    GlassBridge = 5,
    Vorrel = 6,
    RunChase = 7,
    MoveGrid = 8,
    Escape = 9,
    CatchHat = 10,
    ChangeBody = 11,
    LightningBolt = 12,
    /// The knockout tournament that chains three numbered modes.
    Knockout = 21,
    HideAndSeek = 22,
};

}  // namespace Kavo::Game
