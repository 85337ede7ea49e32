// The scene "MoveGridScene": a closed waiting room, and high above the ground a square grid of
// tiles with the start box on its near edge. A player who drops below the grid is out.
#pragma once

#include "engine/core/context.h"
#include "engine/math/vector.h"

namespace Kavo::Scenes {

constexpr const char* kMoveGridScene = "MoveGridScene";

/// Where things are, for tests and bots that want to know the grid.
struct MoveGridField {
    /// Tiles per side: each colour gets 16 of the 64 at random. With 16 tiles of a colour spread
    /// over the grid, one lies within three tiles (under two seconds' walk) of nearly every spot,
    /// well inside the three seconds between the hint and the drop. Tiles meet edge to edge.
    static constexpr int TilesPerSide = 8;
    static constexpr float TileSize = 3;
    static constexpr float TileThickness = 0.5f;
    /// Height of the tiles' tops.
    static constexpr float Height = 14;
    /// The grid's near and far edges along z, and half its width: the start line lies on the
    /// first two rows.
    static constexpr float NearZ = -42;
    static constexpr float FarZ = NearZ + TilesPerSide * TileSize;
    static constexpr float HalfWidth = TilesPerSide * TileSize / 2;
    /// The start box holds the middle tiles of the first two rows.
    static constexpr float StartBoxHalfWidth = 4.5f;
    static constexpr float StartBoxFrontZ = NearZ + 2 * TileSize;
};

/// Registers the scene (and the templates and materials it needs); calling it again does nothing new.
void RegisterMoveGridScene();
/// Lays the scene out in the client being built.
void BuildMoveGridScene(vorrel::ClientContext& client);

}  // namespace Kavo::Scenes
