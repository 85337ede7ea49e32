/*
 * Two clients share a room; the first spawns a mover, and the second's copy is sampled while the
 * owner's pose jumps, showing that the copy glides and then lands exactly on the target.
 */
#include "net_fixture.h"

#include "net/client/transform_sync.h"

namespace vorrel::net::testing {
namespace {

class TransformSync : public NetTest {};

TEST_F(TransformSync, CopiesGlideToTheOwnersNewestPose) {
    Start(2);
    GatherInRoom(2);
    GameObject* mover = sim->On(0, [](NetClient& n) { return n.Instantiate("Test/Mover", {0, 0, 0}, Quaternion::Identity()); });
    const int id = mover->Get<NetView>()->ViewId();
    ASSERT_TRUE(RunUntil([&] { return Net(1).GetView(id) != nullptr; }));
    Transform& copy = Net(1).GetView(id)->transform();
    Sim().RunFor(0.3);

    mover->transform.SetPositionAndRotation({6, 0, 0}, Quaternion::Euler(0, 90, 0));
    std::vector<float> xs;
    ASSERT_TRUE(RunUntil([&] {
        // Recording before the comparison puts the final pose in xs too, so the last step is also
        // measured.
        xs.push_back(copy.Position().x);
        return copy.Position() == Vector3(6, 0, 0);
    }));
    // It moved there over several frames, never backwards and never in one jump.
    float largestStep = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GE(xs[i], xs[i - 1]);
        largestStep = std::max(largestStep, xs[i] - xs[i - 1]);
    }
    // With every step below 3, covering 6 units from 0 takes at least three steps.
    EXPECT_LT(largestStep, 3.0f);
    EXPECT_GT(largestStep, 0.0f);
    // The loop above waits for position only, so rotation gets extra time to settle.
    Sim().RunFor(0.3);
    EXPECT_NEAR(Quaternion::Angle(copy.Rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.5f);
    EXPECT_EQ(mover->transform.Position(), Vector3(6, 0, 0));  // the owner's own copy is left alone

    mover->transform.SetPosition({100, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return copy.Position() == Vector3(100, 0, 0); }));
}

}  // namespace
}  // namespace vorrel::net::testing
