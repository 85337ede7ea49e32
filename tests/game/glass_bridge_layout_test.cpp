/*
 * Checks where 16 glass panes lie relative to the bridge's origin. Pane i is in row i / 2, at x
 * -1.5 when even and 1.5 when odd: pane 5 lies in row 2, at z -15.77 + 9.5 = -6.27.
 */
#include <gtest/gtest.h>

#include "game/modes/glass_bridge/bridge_layout.h"

namespace Kavo::Game {
namespace {

TEST(GlassBridgeLayout, PanesLieInRowsOfTwoAcrossTheBridge) {
    const vorrel::Vector3 origin{0, 10.25f, -15.77f};
    const float rowCentres[] = {1.5f, 5.5f, 9.5f, 13.5f, 17.5f, 21.5f, 25.5f, 29.5f};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("pane " + std::to_string(i));
        const vorrel::Vector3 at = PanePosition(origin, i, 3, 1);
        EXPECT_EQ(RowOf(i), i / 2);
        EXPECT_FLOAT_EQ(at.x, i % 2 == 0 ? -1.5f : 1.5f);
        EXPECT_FLOAT_EQ(at.y, 10.25f);
        EXPECT_NEAR(at.z, origin.z + rowCentres[i / 2], 1e-4f);
    }
}

}  // namespace
}  // namespace Kavo::Game
