// The scene "TugofWarScene": a waiting room, and high above a pit the rope platform with one
// deck for each side and the gap between them; the fixed arena camera, the tap target and the
// score panel of the HUD.
#pragma once

#include "engine/core/context.h"

namespace Kavo::Scenes {

constexpr const char* kTugofWarScene = "TugofWarScene";
/// The tap target's template.
constexpr const char* kTugofWarCircle = "Prefabs/TugofWarCircle";

/// Where things are, for tests and bots.
struct TugofWarArena {
    /// The decks reach from this far either side of the platform's centre...
    static constexpr float DeckInner = 9.5f;
    /// ...to this far.
    static constexpr float DeckOuter = 30;
    /// The ring's scale when a target appears: it lives (2.2 - 0.8) / 4 = 0.35 s.
    static constexpr float RingStartScale = 2.2f;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterTugofWarScene();
/// Lays the scene out in the client being built.
void BuildTugofWarScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
