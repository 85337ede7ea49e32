// The scene "VorrelScene": a closed waiting room, and the arena: a square field of terrain pieces
// round the knife's hub, fenced in, over a pit. The knife is a long low blade turning about the
// hub; the pieces drop one at a time as the master picks them.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kVorrelScene = "VorrelScene";

/// Where things are, for tests and bots that want to know the field.
struct VorrelField {
    /// Pieces per side of the square field; the middle cell is the hub.
    static constexpr int PiecesPerSide = 5;
    static constexpr float PieceSize = 6;
    static constexpr float HalfWidth = PiecesPerSide * PieceSize / 2;
    /// The hub the knife turns about: a solid block filling the middle cell.
    static constexpr float HubHalfSize = PieceSize / 2;
    /// The blade reaches from the hub to past the field's corners, low over the ground. Its top
    /// is low enough for a jump to clear it, and it sweeps fast enough out on the field that a
    /// jump is over before it has passed: standing a few metres from the hub, a player must time
    /// a jump as the blade comes round. Close to the hub it crawls by too slowly to be jumped.
    static constexpr float BladeStart = HubHalfSize;
    static constexpr float BladeEnd = 22;
    static constexpr float BladeBottom = 0.1f;
    static constexpr float BladeTop = 0.9f;
    static constexpr float BladeThickness = 0.3f;
    /// The blade's heading when the round starts: halfway between two entry points, so that
    /// it takes over a second to reach the first arrivals.
    static constexpr float BladeStartYaw = 0;
    /// The scene view id of the knife's network view.
    static constexpr int KnifeViewId = 2;
    /// Entry points stand on the corner pieces, this far from the middle along each axis.
    static constexpr float EntryDistance = 12;
    /// The pit's trigger lies this far below the field.
    static constexpr float PitDepth = 6;
};

/// Registers the scene (and the templates it needs); calling it again does nothing new.
void RegisterVorrelScene();
/// Lays the scene out in the client being built.
void BuildVorrelScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
