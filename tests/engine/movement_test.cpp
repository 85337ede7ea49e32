/*
 * Drives the walking character, its camera rig, the model's turning and the footstep sounds
 * through whole client ticks, with real colliders in the physics world. Tests set fields on fake
 * input components, run simulated time, then read transforms and the jump, landing and movement
 * reports. Most scenes belong to the fixture's client; the step and slope tests make a new client
 * for each case and tick that one instead. Expected values are mostly derived from the components'
 * own settings, such as movementSpeed and jumpHeight, so tuning those does not by itself break a
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/movement/camera_controller.h"
#include "engine/movement/camera_distance_raycaster.h"
#include "engine/movement/footstep_audio.h"
#include "engine/movement/movement_hooks.h"
#include "engine/movement/mover.h"
#include "engine/movement/turn_toward.h"
#include "engine/movement/walker_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace vorrel;

namespace {

// The walker reads these fields through the CharacterInput interface, so a value set by a test
// stays in force until the test changes it.
struct StickInput : CharacterInput {
    float horizontal = 0, vertical = 0;
    bool jump = false;
    float GetHorizontalMovementInput() override { return horizontal; }
    float GetVerticalMovementInput() override { return vertical; }
    bool IsJumpKeyPressed() override { return jump; }
};

/// What the walker tells the character, with the physics step it came in.
struct Reports : Component, MovementListener {
    std::vector<int64_t> jumps, landings;
    int moving = 0, still = 0;
    // Exactly one counter goes up per call, so moving + still is the number of times the walker
    // computed a move.
    void OnMoveComputed(bool m) override { ++(m ? moving : still); }
    void OnJumpStart() override { jumps.push_back(Context().Service<PhysicsWorld>().StepCount()); }
    void OnLand() override { landings.push_back(Context().Service<PhysicsWorld>().StepCount()); }
};

class MovementTest : public ::testing::Test {
protected:
    // scope is declared after ctx, so ctx already exists when the scope is bound to it and
    // outlives it on destruction.
    MovementTest() : scope(ctx) {}

    // position is the centre of the box. A floor 1 m thick therefore sits at y = -0.5 to have its
    // top at 0.
    GameObject* Box(const char* name, Vector3 position, Vector3 size, Quaternion rotation = Quaternion::Identity()) {
        GameObject* o = CreateObject(name);
        o->transform.SetPositionAndRotation(position, rotation);
        o->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
        return o;
    }
    /// A character as the game builds one, in the current client: mover, walker, input and
    /// listener on one object.
    GameObject* Character(Vector3 feet) {
        // Takes the current client's world rather than ctx.world, because some tests build
        // characters inside a client of their own.
        ObjectWorld& objects = ClientContext::Current()->world;
        objects.BeginBuild();
        GameObject* c = CreateObject("Character");
        c->layer = Layers::Player;
        c->transform.SetPosition(feet);
        c->Add<Mover>();
        // These pointers are overwritten on each call and refer to the latest character built.
        walker = c->Add<WalkerController>();
        input = c->Add<StickInput>();
        reports = c->Add<Reports>();
        objects.EndBuild();
        return c;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole tick, so a quotient that lands just under 15 for
        // 0.3 s still gives 15 ticks and not 14.
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) ctx.Tick(0.02f);
    }
    // The character's transform sits at its soles, so standing on a floor with its top at 0 reads
    // as 0.
    float Feet(GameObject* c) const { return c->transform.Position().y; }

    ClientContext ctx{"movement", 9};
    ContextScope scope;
    PhysicsWorld& physics = ctx.Service<PhysicsWorld>();
    WalkerController* walker = nullptr;
    StickInput* input = nullptr;
    Reports* reports = nullptr;
};

TEST_F(MovementTest, LandsOnTheFloorAndStandsOnIt) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* c = Character({0, 2, 0});
    Run(1.5f);
    EXPECT_NEAR(Feet(c), 0.0f, 0.02f);
    EXPECT_TRUE(walker->IsGrounded());
    EXPECT_EQ(reports->landings.size(), 1u);
    EXPECT_TRUE(reports->jumps.empty());
    EXPECT_GT(reports->still, 0);
    EXPECT_EQ(reports->moving, 0);
    Run(1);
    EXPECT_NEAR(Feet(c), 0.0f, 0.02f) << "standing is steady";
}

TEST_F(MovementTest, WalksRelativeToTheCameraYaw) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* camera = CreateObject("camera");
    // Yaw 90 turns forward to +x. The 30 degree pitch is there to be ignored: if it leaked into
    // the walk, the character would cover only cos 30, about 0.87, of the distance.
    camera->transform.SetRotation(Quaternion::Euler(30, 90, 0));
    GameObject* c = Character({0, 0, 0});
    walker->cameraTransform = &camera->transform;
    Run(0.3f);
    input->vertical = 1;
    Run(1);
    Vector3 p = c->transform.Position();
    EXPECT_NEAR(p.x, walker->movementSpeed * 1.0f, 0.3f) << "forward is the camera's forward laid flat";
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_NEAR(Feet(c), 0.0f, 0.02f);
    EXPECT_GT(reports->moving, 0);
    input->vertical = 0;
    input->horizontal = 5;  // out-of-range input is clamped
    Run(0.5f);
    // Half a second at full speed. Without the clamp, an input of 5 would carry the character five
    // times as far.
    EXPECT_NEAR(c->transform.Position().z, -walker->movementSpeed * 0.5f, 0.3f) << "right of a camera facing +x is -z";
}

TEST_F(MovementTest, WalksOffAnEdgeAndFalls) {
    // The ledge reaches from z = -2 to z = 2, so passing z = 4 means at least two metres travelled
    // beyond the edge.
    Box("ledge", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* c = Character({0, 0, 0});
    Run(0.2f);
    input->vertical = 1;
    Run(1.5f);
    EXPECT_FALSE(walker->IsGrounded());
    EXPECT_LT(Feet(c), -2.0f);
    EXPECT_GT(c->transform.Position().z, 4.0f) << "the walk carries on as momentum";
}

TEST_F(MovementTest, FallsWhenTheColliderUnderItIsDisabled) {
    GameObject* pane = Box("pane", {0, -0.05f, 0}, {2, 0.1f, 2});
    GameObject* c = Character({0, 0, 0});
    Run(0.5f);
    ASSERT_NEAR(Feet(c), 0.0f, 0.02f);
    // The pane stays in place with its collider off, so the ground must be looked for again while
    // standing and not remembered from the landing.
    pane->Get<BoxCollider>()->SetEnabled(false);
    Run(1);
    EXPECT_LT(Feet(c), -3.0f);
    EXPECT_FALSE(walker->IsGrounded());
}

TEST_F(MovementTest, RidesAPlatformThatSlidesUnderItAndKeepsItsPlaceOnIt) {
    // The platform is a parent moved frame by frame (not in step with physics), its deck a child.
    GameObject* platform = CreateObject("platform");
    // The deck spans x from -3 to 3 and the character stands at 2, one metre from the edge.
    // Slipping by more than that would drop it off.
    GameObject* deck = Box("deck", {0, -0.5f, 0}, {6, 1, 2});
    deck->transform.SetParent(&platform->transform, false);
    GameObject* c = Character({2, 0, 0});
    Run(0.5f);
    ASSERT_NEAR(Feet(c), 0.0f, 0.02f);
    // Frames of 1/60 s do not line up with the 0.02 s used elsewhere, so the platform's moves and
    // the physics steps interleave unevenly.
    const float frame = 1.0f / 60;
    for (int i = 0; i < 120; ++i) {
        // Back and forth: 3 m one way, then 1 m back.
        const float speed = i < 90 ? 2.0f : -2.0f;
        // 90 frames of 2/60 m make 3 m out and 30 frames make 1 m back, which leaves the platform
        // at x = 2.
        platform->transform.SetPosition(platform->transform.Position() + Vector3{speed * frame, 0, 0});
        ctx.Tick(frame);
    }
    // Time at rest after the last move would reveal a character that keeps sliding on leftover
    // platform speed.
    Run(0.5f);
    const Vector3 onDeck = c->transform.Position() - platform->transform.Position();
    EXPECT_NEAR(platform->transform.Position().x, 2.0f, 0.01f);
    EXPECT_NEAR(onDeck.x, 2.0f, 0.05f) << "carried the whole way, and no further once it stopped";
    EXPECT_NEAR(onDeck.z, 0.0f, 0.01f);
    EXPECT_NEAR(Feet(c), 0.0f, 0.02f);
    EXPECT_EQ(reports->moving, 0) << "being carried is not walking";
}

TEST_F(MovementTest, ReportsJumpAtTakeOffAndItsEndAtLanding) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* c = Character({0, 0, 0});
    Run(0.3f);
    // Settling onto the floor may already have reported a landing. Clearing the list makes
    // landings[0] the end of the jump below.
    reports->landings.clear();
    input->jump = true;
    ctx.Tick(0.02f);
    // Read right after the tick, so it is the number of the step that ran in it, and the jump
    // report must carry the same one.
    int64_t takeOff = physics.StepCount();
    ASSERT_EQ(reports->jumps, std::vector<int64_t>{takeOff});
    EXPECT_FALSE(walker->IsGrounded());
    float top = 0;
    // Two seconds with jump held down, long enough to land and to show that the held key starts no
    // second jump.
    for (int i = 0; i < 100; ++i) {
        ctx.Tick(0.02f);
        top = std::max(top, Feet(c));
        // Checked after every tick: the landing report and the grounded state must change in the
        // same frame.
        EXPECT_EQ(reports->landings.empty(), !walker->IsGrounded());
    }
    EXPECT_NEAR(top, walker->jumpHeight, 0.1f);
    ASSERT_EQ(reports->landings.size(), 1u) << "holding jump does not jump again";
    float airTime = static_cast<float>(reports->landings[0] - takeOff) * 0.02f;
    // A body thrown up at speed v under gravity g is back at its starting height after 2v/g. The
    // tolerance of 0.1 s equals five steps.
    EXPECT_NEAR(airTime, 2 * walker->JumpSpeed() / walker->gravity, 0.1f);
    EXPECT_EQ(reports->jumps.size(), 1u);
    // The release has to last some ticks so that the walker sees the key up before it goes down
    // again.
    input->jump = false;
    Run(0.1f);
    input->jump = true;
    Run(0.1f);
    EXPECT_EQ(reports->jumps.size(), 2u) << "a fresh press jumps again";
}

TEST_F(MovementTest, ClimbsStepsButNotWalls) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case k : {Case{0.25f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(k.stepHeight);
        // Each case gets a new client, so boxes from the previous one are not in its physics
        // world. The ticks below must then go to client, since Run advances ctx.
        ClientContext client{"steps", 2};
        ContextScope s(client);
        Box("floor", {0, -0.5f, 0}, {10, 1, 30});
        // The centre at half the height puts the step's foot at y = 0, and its front face is at z
        // = 8 - 5 = 3.
        Box("step", {0, k.stepHeight * 0.5f, 8}, {10, k.stepHeight, 10});
        GameObject* c = Character({0, 0, 0});
        for (int i = 0; i < 10; ++i) client.Tick(0.02f);
        input->vertical = 1;
        for (int i = 0; i < 100; ++i) client.Tick(0.02f);
        if (k.climbs) {
            EXPECT_GT(c->transform.Position().z, 6.0f);
            EXPECT_NEAR(c->transform.Position().y, k.stepHeight, 0.03f);
        } else {
            // A blocked character stays in front of the face at z = 3 and near floor height, so it
            // has not crept up the face either.
            EXPECT_LT(c->transform.Position().z, 3.0f);
            EXPECT_LT(c->transform.Position().y, 0.15f);
        }
    }
}

TEST_F(MovementTest, WalksUpGentleSlopesAndSlidesOffSteepOnes) {
    struct Case {
        float degrees;
        bool walksUp;
    };
    for (Case k : {Case{25, true}, Case{70, false}}) {
        SCOPED_TRACE(k.degrees);
        ClientContext client{"slopes", 2};
        ContextScope s(client);
        Box("floor", {0, -0.5f, 0}, {10, 1, 40});
        // A ramp rising along +z from z = 2.
        float rad = k.degrees * kDegToRad;
        // Places the lower edge of the top surface at y = 0, z = 2. From there the centre lies 5 m
        // up the slope and half the thickness, 0.5 m, back along the surface normal (0, cos,
        // -sin). At 25 degrees that gives about y = 1.66 and z = 6.74.
        Box("ramp", {0, std::sin(rad) * 5 - 0.5f * std::cos(rad), 2 + std::cos(rad) * 5 + 0.5f * std::sin(rad)},
            {10, 1, 10}, Quaternion::Euler(-k.degrees, 0, 0));
        GameObject* c = Character({0, 0, 0});
        for (int i = 0; i < 10; ++i) client.Tick(0.02f);
        input->vertical = 1;
        for (int i = 0; i < 60; ++i) client.Tick(0.02f);
        if (k.walksUp)
            EXPECT_GT(c->transform.Position().y, 1.5f);
        else
            EXPECT_LT(c->transform.Position().y, 1.0f);
    }
}

TEST_F(MovementTest, ADisabledInputSourceGivesNoMovementAndADisabledWalkerLetsGo) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* c = Character({0, 0, 0});
    Run(0.2f);
    input->vertical = 1;
    // vertical stays at 1, so standing still can only come from the walker honouring the disabled
    // component.
    input->SetEnabled(false);
    Run(0.5f);
    EXPECT_NEAR(c->transform.Position().z, 0.0f, 0.01f);
    EXPECT_EQ(reports->moving, 0);

    input->SetEnabled(true);
    walker->SetEnabled(false);
    // The input is live again and still asks to walk, so an unchanged total shows that the walker
    // itself is off.
    int computed = reports->moving + reports->still;
    Run(0.5f);
    EXPECT_EQ(reports->moving + reports->still, computed) << "a disabled walker computes nothing";
    EXPECT_NEAR(c->transform.Position().z, 0.0f, 0.01f);
    // The floor is at 0 and the feet sink below it, which means the capsule's bottom sits higher
    // than the transform's origin. While enabled, the walker holds the body up over that gap.
    EXPECT_LT(Feet(c), -0.2f) << "the body settles under the world's gravity onto its capsule";
}

TEST_F(MovementTest, RemoteCopyWithoutBodyIsLeftAlone) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* c = Character({0, 3, 0});
    Destroy(c->Get<RigidBody>());
    c->Get<Mover>()->SetEnabled(false);
    walker->SetEnabled(false);
    // Gives the destruction of the body a frame to happen before the reference height is read.
    ctx.Tick(0.02f);
    float height = Feet(c);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Feet(c), height) << "no body, no fall";
    c->transform.SetPosition({1, 1, 1});
    Run(0.1f);
    EXPECT_EQ(c->transform.Position(), (Vector3{1, 1, 1})) << "its stream places it";
    // The remaining components must also cope without a body, so no callback may have failed along
    // the way.
    EXPECT_EQ(ctx.callbackErrors, 0);
}

struct CameraStick : CameraInput {
    float horizontal = 0, vertical = 0;
    float GetHorizontalCameraInput() override { return horizontal; }
    float GetVerticalCameraInput() override { return vertical; }
};

TEST_F(MovementTest, CameraControllerTurnsByInputWithinThePitchLimits) {
    GameObject* rig = CreateObject("CameraRoot");
    auto* stick = rig->Add<CameraStick>();
    auto* controller = rig->Add<CameraController>();
    // Nobody assigned the input: the controller found the stick on its own object.
    ASSERT_EQ(controller->cameraInput.Get(), stick);
    stick->horizontal = 1;
    stick->vertical = 1;
    // 50 ticks of 0.02 s are one second, so at full deflection the yaw equals cameraSpeed in
    // degrees. The pitch runs into its limit in the same time and must stop exactly there.
    for (int i = 0; i < 50; ++i) ctx.Tick(0.02f);
    EXPECT_NEAR(controller->CurrentYAngle(), controller->cameraSpeed, 1.0f);
    EXPECT_FLOAT_EQ(controller->CurrentXAngle(), controller->lowerVerticalLimit);
    controller->SetRotationAngles(0, 90);
    Vector3 facing = controller->FacingDirection();
    EXPECT_NEAR(facing.x, 1, 1e-4f);
    EXPECT_NEAR(facing.z, 0, 1e-4f);
    stick->SetEnabled(false);
    ctx.Tick(0.02f);
    EXPECT_FLOAT_EQ(controller->CurrentYAngle(), 90) << "a disabled stick turns nothing";
}

TEST_F(MovementTest, DistanceRaycasterKeepsTheCameraInFrontOfWalls) {
    GameObject* rig = CreateObject("CameraRoot");
    rig->transform.SetPosition({0, 1.5f, 0});
    GameObject* target = CreateObject("CameraTarget", &rig->transform);
    target->transform.SetLocalPosition({0, 0, -5});
    GameObject* camera = CreateObject("Camera", &rig->transform);
    // With no smoothing the camera reaches its place within one tick, so single ticks are enough
    // below.
    auto* raycaster = rig->AddWith<CameraDistanceRaycaster>([](CameraDistanceRaycaster& r) { r.smoothingFactor = 0; });
    ASSERT_EQ(raycaster->cameraTargetTransform.Get(), &target->transform);
    ctx.Tick(0.02f);
    EXPECT_NEAR(camera->transform.Position().z, -5, 1e-4f);
    GameObject* wall = Box("wall", {0, 1.5f, -3}, {4, 4, 0.2f});
    ctx.Tick(0.02f);
    // The wall is 0.2 m thick around z = -3, so the face toward the rig is at -2.9. The camera
    // stops short of it by minimumDistanceFromObstacles.
    EXPECT_NEAR(camera->transform.Position().z, -2.9f + raycaster->minimumDistanceFromObstacles, 1e-3f);
    // The wall stays between rig and target and only its layer changes, so the camera moving back
    // out is due to the layer filter.
    wall->layer = Layers::Player;
    ctx.Tick(0.02f);
    EXPECT_NEAR(camera->transform.Position().z, -5, 1e-4f) << "characters do not push the camera in";
}

TEST_F(MovementTest, ModelTurnsTowardVelocityOrTowardTheCamera) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* c = Character({0, 0, 0});
    GameObject* model = CreateObject("ModelRoot", &c->transform);
    GameObject* rig = CreateObject("CameraRoot", &c->transform);
    auto* camera = rig->Add<CameraController>();
    auto* byVelocity = model->Add<TurnTowardVelocity>();
    auto* byCamera = model->Add<TurnTowardCamera>();
    ASSERT_EQ(byVelocity->controller.Get(), walker);
    ASSERT_EQ(byCamera->cameraController.Get(), camera);
    // Both components steer the same model, so one is switched off while the other is tested.
    byCamera->SetEnabled(false);
    input->horizontal = 1;
    Run(1);
    EXPECT_NEAR(model->transform.Forward().x, 1, 1e-3f);
    input->horizontal = 0;
    byVelocity->SetEnabled(false);
    byCamera->SetEnabled(true);
    // Yaw 180 faces -z. The 20 degree pitch must not reach the model, or it would lean forward.
    camera->SetRotationAngles(20, 180);
    Run(1);
    EXPECT_NEAR(model->transform.Forward().z, -1, 1e-3f);
    EXPECT_NEAR(model->transform.Forward().y, 0, 1e-4f) << "the model turns about the vertical only";
}

TEST_F(MovementTest, FootstepsSoundWhileWalkingOnTheGround) {
    Box("floor", {0, -0.5f, 0}, {60, 1, 60});
    GameObject* c = Character({0, 0, 0});
    c->Add<AudioSource>();
    auto* steps = c->Add<FootstepAudio>();
    // Which clip a step plays does not matter here, so the checks add up the plays of both.
    steps->footstepClips = {std::make_shared<AudioClip>(AudioClip{"step1", 0.2f}),
                            std::make_shared<AudioClip>(AudioClip{"step2", 0.2f})};
    AudioOutput& audio = ctx.Service<AudioOutput>();
    Run(1);
    EXPECT_TRUE(audio.PlayLog().empty()) << "standing still is silent";
    input->vertical = 1;
    Run(2);
    int walking = audio.CountPlays("step1") + audio.CountPlays("step2");
    // Distance walked in two seconds divided by the stride, cut to a whole number. One step of
    // slack covers that and getting up to speed.
    int expected = static_cast<int>(walker->movementSpeed * 2 / steps->stepDistance);
    EXPECT_NEAR(walking, expected, 1);
    // vertical is still 1, so the character keeps covering ground in the air, and distance alone
    // must not trigger a step.
    input->jump = true;
    Run(0.5f);
    EXPECT_EQ(audio.CountPlays("step1") + audio.CountPlays("step2"), walking) << "no steps in the air";
}

}  // namespace
