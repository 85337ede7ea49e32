/*
 * Turns a pane index into a position by row and side.
 */
#include "game/modes/glass_bridge/bridge_layout.h"

namespace Kavo::Game {

vorrel::Vector3 PanePosition(vorrel::Vector3 origin, int index, float length, float gap) {
    const float row = static_cast<float>(RowOf(index));
    const float x = index % 2 == 0 ? -kPaneSideOffset : kPaneSideOffset;
    // Pane 3 with length 2 and gap 0.5: z offset 2 + 1 + 0.5 = 3.5.
    return origin + vorrel::Vector3{x, 0, length * row + length * 0.5f + gap * row};
}

}  // namespace Kavo::Game
