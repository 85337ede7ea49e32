// The scenery seen from above: solid colliders that no body moves, each as a turned box with the
// heights it spans.
#include "engine/physics/static_outline.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

using namespace vorrel;

namespace {

TEST(StaticOutlineTest, SolidSceneryOnlyAsTurnedBoxesWithTheirHeights) {
    ClientContext ctx{"outline", 1};
    // CreateObject is given no context, so the scope has to name the one whose world receives the
    // objects.
    ContextScope scope(ctx);
    GameObject* wall = CreateObject("Wall");
    wall->transform.SetPosition({3, 1, -2});
    wall->transform.SetEulerAngles({0, 90, 0});
    // Width 4 and depth 0.5 are expected back unswapped despite the quarter turn, which yaw alone
    // carries. Height 2 centred on y = 1 spans 0 to 2.
    wall->AddWith<BoxCollider>([](BoxCollider& box) { box.SetSize({4, 2, 0.5f}); });
    GameObject* ball = CreateObject("Ball");
    ball->transform.SetPosition({-5, 0.5f, 5});
    // Scale 2 makes the radius 0.5 into 1, so the ball is outlined as a 2 by 2 box reaching from
    // 0.5 - 1 = -0.5 up to 1.5.
    ball->transform.SetLocalScale({2, 2, 2});
    ball->AddWith<SphereCollider>([](SphereCollider& sphere) { sphere.SetRadius(0.5f); });
    GameObject* trigger = CreateObject("Trigger");
    trigger->AddWith<BoxCollider>([](BoxCollider& box) { box.SetIsTrigger(true); });
    GameObject* moved = CreateObject("Moved");
    moved->Add<BoxCollider>();
    moved->Add<RigidBody>();
    ctx.Tick(0.02f);

    const std::vector<OutlineBox> boxes = StaticOutline(ctx.world);
    // Stops the test on a wrong count, since the loop below indexes the two expected rows by the
    // boxes found.
    ASSERT_EQ(boxes.size(), 2u);
    struct Expected {
        float x, z, w, d, yaw, bottom, top;
    };
    const Expected expected[] = {{3, -2, 4, 0.5f, 90, 0, 2}, {-5, 5, 2, 2, 0, -0.5f, 1.5f}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_NEAR(boxes[i].x, e.x, 1e-3);
        EXPECT_NEAR(boxes[i].z, e.z, 1e-3);
        EXPECT_NEAR(boxes[i].w, e.w, 1e-3);
        EXPECT_NEAR(boxes[i].d, e.d, 1e-3);
        EXPECT_NEAR(boxes[i].yaw, e.yaw, 1e-2);
        EXPECT_NEAR(boxes[i].bottom, e.bottom, 1e-3);
        EXPECT_NEAR(boxes[i].top, e.top, 1e-3);
    }
}

TEST(StaticOutlineTest, HeadingsRunClockwiseFromForward) {
    // Forward is +z and a quarter turn clockwise is +x. Pointing along -x gives 270, not -90, and
    // (1, 1) shows that the direction need not have length 1.
    const struct {
        float x, z, heading;
    } cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {1, 1, 45}};
    for (const auto& c : cases) EXPECT_NEAR(HeadingDegrees(c.x, c.z), c.heading, 1e-3) << c.x << "," << c.z;
}

}  // namespace
