// The round states every mode moves through, stored as a 32-bit integer under the mode's state key.
// All modes share the same six values, so each mode's state type names the one enumeration.
#pragma once

#include <cstdint>

namespace Kavo::Game {

enum class RoundState : int32_t {
    /// Nothing stored yet: a missing key reads as 0.
    None = 0,
    /// Waiting room; players may still join.
    WaitForPersons = 1,
    /// The enter-arena countdown runs; the room closes.
    EnterArenaCountdown = 2,
    /// Players are in the arena; the round-start countdown runs.
    RoundStartCountdown = 3,
    /// The round is played; its time runs down.
    RoundRunning = 4,
    /// Results are shown.
    RoundOver = 5,
};

using PuppetsGameState = RoundState;
using ParkourGameState = RoundState;
using TugofWarState = RoundState;
using PinballGameState = RoundState;
using GlassBridgeState = RoundState;
using VorrelGameState = RoundState;
using RunChaseGameState = RoundState;
using MoveGridState = RoundState;
using EscapeState = RoundState;
using CatchHatGameState = RoundState;
using LightningBoltGameState = RoundState;
using ChangeBodyState = RoundState;
using HideAndSeekGameState = RoundState;

/// Stage of a knockout tournament.
enum class KnockoutGameState : int32_t { FristRound = 1, MiddleRound = 2, LastRound = 3 };

}  // namespace Kavo::Game
