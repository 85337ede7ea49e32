/*
 * Cuts a thin box into pieces and checks where they stand, how a burst moves them and when they
 * disappear. Shatter makes the fragments at once, without a frame; AddExplosionForce then acts on
 * them, and removal has taken effect once a frame has run. Fragments are held as Weak handles that
 * test false after their object is gone, which is how the tests see the removal.
 */
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_shatter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace vorrel;

namespace {

class BoxShatterTest : public ::testing::Test {
protected:
    BoxShatterTest() : scope(ctx) {}

    /// A 2 x 0.2 x 3 box at `position`, turned a quarter about y, cut 2 x 1 x 3.
    BoxShatter* Pane(Vector3 position) {
        GameObject* pane = CreateObject("Pane");
        pane->transform.SetPositionAndRotation(position, Quaternion::Euler({0, 90, 0}));
        auto* shatter = pane->Add<BoxShatter>();
        shatter->size = {2, 0.2f, 3};
        shatter->piecesX = 2;
        shatter->piecesY = 1;
        shatter->piecesZ = 3;
        return shatter;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) ctx.Tick(0.02f);
    }

    ClientContext ctx{"shatter", 5};
    ContextScope scope;
};

TEST_F(BoxShatterTest, ThePiecesFillTheBoxWhereItStood) {
    BoxShatter* shatter = Pane({4, 10, -2});
    shatter->Shatter();
    ASSERT_EQ(shatter->Fragments().size(), 6u);
    Vector3 sum;
    for (const Weak<GameObject>& fragment : shatter->Fragments()) {
        ASSERT_TRUE(fragment);
        const BoxCollider* box = fragment->Get<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->Size().x, 1, 1e-5f);
        EXPECT_NEAR(box->Size().z, 1, 1e-5f);
        ASSERT_NE(fragment->Get<RigidBody>(), nullptr);
        // Turned with the box: its own x runs along the world's -z.
        const Vector3 local = shatter->transform().InverseTransformPoint(fragment->transform.Position());
        // Two cuts of the 2-wide side put the centres at x = -0.5 and 0.5; three of the 3-deep
        // side put them at z = -1, 0 and 1.
        EXPECT_NEAR(std::abs(local.x), 0.5f, 1e-4f);
        EXPECT_NEAR(local.y, 0, 1e-4f);
        EXPECT_LE(std::abs(local.z), 1.0f + 1e-4f);
        sum = sum + fragment->transform.Position();
    }
    const Vector3 centre = sum * (1.0f / 6);
    EXPECT_NEAR(centre.x, 4, 1e-4f);
    EXPECT_NEAR(centre.y, 10, 1e-4f);
    EXPECT_NEAR(centre.z, -2, 1e-4f);
}

TEST_F(BoxShatterTest, ABurstThrowsThePiecesOutwardsAndThePiecesGoWithTheShatter) {
    BoxShatter* shatter = Pane({0, 10, 0});
    shatter->Shatter();
    // The burst is 0.5 above the middle. The farthest piece centres are 0.5 and 1 away sideways,
    // so about 1.22 in all, and the radius of 2 reaches all six.
    shatter->AddExplosionForce(300, {0, 10.5f, 0}, 2);
    Run(0.1f);
    for (const Weak<GameObject>& fragment : shatter->Fragments()) {
        const Vector3 velocity = fragment->Get<RigidBody>()->Velocity();
        // The pane is centred on the world's vertical axis, so a piece's own x and z give its
        // direction out from the middle, and the dot product tells whether it moves that way.
        const Vector3 out = fragment->transform.Position();
        EXPECT_LT(velocity.y, 0) << "pushed down, away from the centre above";
        EXPECT_GT(velocity.x * out.x + velocity.z * out.z, 0) << "and away from the middle";
    }
    // A new cut replaces the pieces; deleting them and destroying the shatter leave none.
    const Weak<GameObject> first = shatter->Fragments().front();
    shatter->Shatter();
    Run(0.02f);
    EXPECT_FALSE(first);
    EXPECT_EQ(shatter->Fragments().size(), 6u);
    // Taken before Destroy, because shatter goes with its object in the next frame and can no
    // longer be asked.
    const Weak<GameObject> second = shatter->Fragments().front();
    Destroy(&shatter->gameObject());
    Run(0.02f);
    EXPECT_FALSE(second);
}

}  // namespace
