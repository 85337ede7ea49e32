// Where the panes of the glass bridge lie and which of them break: pane i sits in row i / 2, the
// even one of a row on the left, the odd one on the right, and one roll per row decides which of
// the two is ordinary glass. Pure arithmetic, shared by the master that builds the bridge, the
// scene and the bots that read it.
#pragma once

#include "engine/math/vector.h"

namespace Kavo::Game {

enum class GlassType {
    /// Ordinary glass: breaks under whoever touches it.
    Normal = 0,
    /// Tempered glass: holds.
    Tempering = 1,
};

/// Distance of either pane's centre from the bridge's centre line.
constexpr float kPaneSideOffset = 1.5f;

/// The row of pane `index`.
constexpr int RowOf(int index) { return index / 2; }

/// The centre of pane `index` of a bridge whose first row starts at `origin`: rows of `length`
/// along +z with `gap` between them.
vorrel::Vector3 PanePosition(vorrel::Vector3 origin, int index, float length, float gap);

/// The kind of pane `index`, where `evenIsNormal` is its row's roll: every row holds one pane of
/// each kind.
constexpr GlassType PaneType(int index, bool evenIsNormal) {
    const bool even = index % 2 == 0;
    return even == evenIsNormal ? GlassType::Normal : GlassType::Tempering;
}

}  // namespace Kavo::Game
