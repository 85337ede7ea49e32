// The scene "PinballScene": a closed waiting room, and the arena: a hall where the players stand
// in a row in front of a pinball machine, which is scenery (no ball is simulated), and bet on
// their screens.
#pragma once

#include "engine/core/context.h"

namespace Kavo::Scenes {

constexpr const char* kPinballScene = "PinballScene";
/// Audio clips by resource path.
constexpr const char* kPinballGetReadyClip = "Audio/PinballGetReady";
constexpr const char* kPinballBetClip = "Audio/PinballBet";
constexpr const char* kPinballWonClip = "Audio/PinballWon";
constexpr const char* kPinballLostClip = "Audio/PinballLost";

/// Registers the scene (and the templates and clips it needs); calling it again does nothing new.
void RegisterPinballScene();
/// Lays the scene out in the client being built.
void BuildPinballScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
