/*
 * Puts colliders and bodies into a client's physics world, ticks the client and checks where
 * things end up, which callbacks they received and what rays, casts and overlap queries find. The
 * fixture's helpers build objects in the client that is current, so a test that opens its own
 * client inside the fixture gets them there. ContactLog components count the callbacks under keys
 * such as "enter:runner". The last part replays one large scene several times and compares the
 * results bit for bit. Most runs use frames of 0.02 s, the length of one physics step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace vorrel;

namespace {

/// Counts the contact callbacks its object receives, by kind and by the other object's name.
struct ContactLog : Component {
    // Keyed by kind, a colon and the other object's name, so objects that share a name would be
    // counted together.
    std::map<std::string, int> counts;
    void Note(const char* kind, Collider& other) { ++counts[std::string(kind) + ":" + other.gameObject().name]; }
    void OnTriggerEnter(Collider& o) override { Note("enter", o); }
    void OnTriggerStay(Collider& o) override { Note("stay", o); }
    void OnTriggerExit(Collider& o) override { Note("exit", o); }
    void OnCollisionEnter(Collider& o) override { Note("hit", o); }
    void OnCollisionExit(Collider& o) override { Note("part", o); }
    // Uses find and not the index operator, which would add a zero entry and spoil the checks that
    // the map is empty.
    int Count(const std::string& key) const {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : scope(ctx) {}

    // Layer and position are set before the collider is added, so it is created with both in
    // place. The size is the full edge length: a size of 1 reaches 0.5 to either side.
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = Layers::Default) {
        GameObject* o = CreateObject(name);
        o->layer = layer;
        o->transform.SetPosition(position);
        o->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
        return o;
    }
    // A ball with a dynamic body that falls under gravity unless the test turns that off. Layer
    // and position come first here as well.
    GameObject* Ball(const std::string& name, Vector3 position, float radius = 0.5f, int layer = Layers::Default) {
        GameObject* o = CreateObject(name);
        o->layer = layer;
        o->transform.SetPosition(position);
        o->AddWith<SphereCollider>([&](SphereCollider& s) { s.SetRadius(radius); });
        o->Add<RigidBody>();
        return o;
    }
    // The box becomes a trigger after it was added as a solid one. It gets no body and stays on
    // the default layer.
    GameObject* Trigger(const std::string& name, Vector3 position, Vector3 size) {
        GameObject* o = Box(name, position, size);
        o->Get<BoxCollider>()->SetIsTrigger(true);
        o->Add<ContactLog>();
        return o;
    }
    void Run(float seconds) {
        // Adds up floats, so rounding can make the run one frame longer or shorter than seconds /
        // 0.02. The checks after it allow for that.
        for (float t = 0; t < seconds; t += 0.02f) ctx.Tick(0.02f);
    }

    ClientContext ctx{"physics", 3};
    // Made from ctx in the constructor; ctx is declared above it and so already exists.
    ContextScope scope;
    // The world of the fixture's own client. Tests that open another client must not ask this one
    // about their objects.
    PhysicsWorld& physics = ctx.Service<PhysicsWorld>();
};

TEST_F(PhysicsTest, CapsuleFallsOntoABoxAndRestsOnIt) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* body = CreateObject("body");
    body->transform.SetPosition({0, 3, 0});
    body->AddWith<CapsuleCollider>([](CapsuleCollider& c) {
        c.SetRadius(0.5f);
        // The height counts both round caps, so half of it is 1. The floor's top is at -0.5 + 0.5
        // = 0, which puts the resting centre at y = 1.
        c.SetHeight(2);
    });
    // Keeps the capsule upright; toppled over, it would rest at its radius, 0.5, instead.
    body->Add<RigidBody>()->SetFreezeRotation(true);
    Run(3);
    EXPECT_NEAR(body->transform.Position().y, 1.0f, 0.05f) << "the capsule's centre rests one unit above the floor";
    EXPECT_NEAR(body->Get<RigidBody>()->Velocity().Length(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, DisablingTheFloorDropsWhatRestsOnIt) {
    GameObject* floor = Box("pane", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* ball = Ball("ball", {0, 2, 0});
    Run(2);
    ASSERT_NEAR(ball->transform.Position().y, 0.5f, 0.05f);
    // The ball has come to rest, and Bullet stops simulating bodies that rest for a while. It must
    // be woken when its support goes, or it would hang in the air.
    floor->Get<BoxCollider>()->SetEnabled(false);
    Run(1);
    EXPECT_LT(ball->transform.Position().y, -2.0f);
}

TEST_F(PhysicsTest, CrossingATriggerGivesOneEnterAndOneExitOnBothObjects) {
    struct Case {
        const char* what;
        bool kinematic;
        bool moveByTransform;
    };
    for (Case c : {Case{"dynamic body", false, false}, Case{"kinematic body", true, true},
                   Case{"collider moved by its transform", false, true}}) {
        SCOPED_TRACE(c.what);
        // A client for this case alone, made current inside the fixture's scope, so the helpers
        // build in it and the counts start from nothing.
        ClientContext client{"cross", 5};
        ContextScope s(client);
        auto* lineLog = Trigger("line", {0, 0, 0}, {4, 4, 0.5f})->Get<ContactLog>();
        GameObject* runner = CreateObject("runner");
        runner->transform.SetPosition({0, 0, -3});
        runner->AddWith<SphereCollider>([](SphereCollider& sc) { sc.SetRadius(0.4f); });
        auto* runnerLog = runner->Add<ContactLog>();
        // False just for the third case, which then has a collider without a body.
        if (!c.moveByTransform || c.kinematic) {
            auto* rb = runner->Add<RigidBody>();
            rb->SetUseGravity(false);
            rb->SetIsKinematic(c.kinematic);
            // Five units per second are 0.1 per frame, the same pace as the moves by transform
            // below.
            if (!c.kinematic) rb->SetVelocity({0, 0, 5});
        }
        // The runner covers 75 * 0.1 = 7.5 units, from z = -3 to about 4.5, right through the
        // trigger that reaches from -0.25 to 0.25.
        for (int i = 0; i < 75; ++i) {
            if (c.moveByTransform) runner->transform.Translate({0, 0, 0.1f}, Space::World);
            client.Tick(0.02f);
        }
        ASSERT_GT(runner->transform.Position().z, 3.0f);
        // Goes over both sides of the pair, as either object must hear about the other the same
        // number of times.
        for (auto [log, other] : {std::pair{lineLog, "runner"}, std::pair{runnerLog, "line"}}) {
            EXPECT_EQ(log->Count(std::string("enter:") + other), 1);
            EXPECT_EQ(log->Count(std::string("exit:") + other), 1);
            EXPECT_GT(log->Count(std::string("stay:") + other), 0);
        }
    }
}

TEST_F(PhysicsTest, AColliderStandingInATriggerIsSeenToLeaveHoweverItIsMoved) {
    auto* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2})->Get<ContactLog>();
    GameObject* stander = CreateObject("stander");
    stander->transform.SetPosition({0, 0, 0});
    auto* capsule = stander->AddWith<CapsuleCollider>([](CapsuleCollider& c) {
        c.SetRadius(0.3f);
        c.SetHeight(1.0f);
    });
    // Written back to the same place every frame, as a stream does for a player who stands still.
    for (int i = 0; i < 20; ++i) {
        stander->transform.SetPosition({0, 0, 0});
        ctx.Tick(0.02f);
    }
    EXPECT_EQ(zone->Count("enter:stander"), 1);
    // The step that reports the enter reports no stay; after 20 steps there would be 19 stays.
    EXPECT_EQ(zone->Count("stay:stander"), physics.StepCount() - 1) << "a pair that stands still stays every step";
    Transform& player = stander->transform;
    Transform& area = zone->transform();
    struct Move {
        const char* what;
        std::function<void()> act;
        // Running totals since the start of the test, not the callbacks of this one move.
        int enters, exits;
    };
    // The zone ends at z = 1 and the capsule's radius is 0.3, so they part at 1.3. At 1.2 they
    // overlap by 0.1. Scaled to a tenth, the radius is 0.03 and the capsule begins at 1.17, clear
    // of the zone. At 1.3001 the gap is 0.0001. The order matters, as a move starts from where the
    // one before it ended.
    const std::vector<Move> moves{
        {"the zone leaves the player where it stands", [&] { area.SetPosition({0, 0, 3}); }, 1, 1},
        {"it comes back over the player, who has not moved", [&] { area.SetPosition({0, 0, 0}); }, 2, 1},
        {"the player steps to the zone's edge, still overlapping", [&] { player.SetPosition({0, 0, 1.2f}); }, 2, 1},
        {"shrunk where it stands, it touches no more", [&] { player.SetLocalScale({0.1f, 0.1f, 0.1f}); }, 2, 2},
        {"grown back over the edge", [&] { player.SetLocalScale({1, 1, 1}); }, 3, 2},
        {"a hair past the edge", [&] { player.SetPosition({0, 0, 1.3001f}); }, 3, 3},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        move.act();
        Run(0.1f);
        EXPECT_EQ(zone->Count("enter:stander"), move.enters);
        EXPECT_EQ(zone->Count("exit:stander"), move.exits);
    }
    // None of the moves may have cost the capsule its place in the world, shrinking and growing
    // included.
    EXPECT_TRUE(capsule->InWorld());
}

TEST_F(PhysicsTest, AColliderWrittenBackInPlaceAfterALayerChangeIsMetWhereItStands) {
    auto* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2})->Get<ContactLog>();
    GameObject* post = Box("post", {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f});
    // Writes the position the post already has, so the transform is touched in a frame without the
    // post moving.
    auto standStill = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            post->transform.SetPosition(post->transform.Position());
            ctx.Tick(0.02f);
        }
    };
    standStill(10);
    ASSERT_EQ(zone->Count("enter:post"), 1);
    // Put into the broadphase afresh, then held in place for longer than it takes to come to rest.
    post->layer = Layers::PlayerIgnore;
    standStill(1);
    post->layer = Layers::Default;
    standStill(20);
    RaycastHit hit;
    // The zone lies in the ray's way with its face at z = 1, but a plain raycast passes through
    // triggers.
    ASSERT_TRUE(physics.Raycast({0, 0, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), post);
    // The post's near face is at 0.5 + 0.25 = 0.75, and the ray starts at 5.
    EXPECT_NEAR(hit.distance, 4.25f, 1e-4f);
    // The short stay on the other layer has not been reported as leaving.
    EXPECT_EQ(zone->Count("exit:post"), 0);
    // The post now begins at 1.3 - 0.25 = 1.05, past the zone's edge at 1. Its far face at 1.55
    // gives the ray 5 - 1.55 = 3.45.
    post->transform.SetPosition({0, 0, 1.3f});
    standStill(5);
    EXPECT_EQ(zone->Count("exit:post"), 1) << "moved clear of the zone's edge";
    ASSERT_TRUE(physics.Raycast({0, 0, 5}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 3.45f, 1e-4f);
}

TEST_F(PhysicsTest, ABodyCreepingUpOnATriggerEntersWhenItFirstOverlaps) {
    auto* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2})->Get<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0, -1.8f}, 0.5f);
    // Leaves the transform as the one thing that moves the ball, so gravity and contacts cannot
    // blur where it enters.
    ball->Get<RigidBody>()->SetIsKinematic(true);
    float enteredAt = 0;
    // Stops at the first enter, so enteredAt keeps the position of that very frame. At 0.01 per
    // frame the ball is due at -1.5 when i is 30, and 60 frames leave ample room.
    for (int i = 0; i < 60 && zone->Count("enter:ball") == 0; ++i) {
        ball->transform.SetPosition({0, 0, -1.8f + 0.01f * static_cast<float>(i)});
        ctx.Tick(0.02f);
        enteredAt = ball->transform.Position().z;
    }
    ASSERT_EQ(zone->Count("enter:ball"), 1);
    // The ball's front reaches the zone's face at z = -1.5.
    EXPECT_GT(enteredAt, -1.52f);
    EXPECT_LT(enteredAt, -1.48f);
}

/// Counts trigger entries only.
struct EnterCounter : Component {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST_F(PhysicsTest, AComponentAddedToATriggerThatNobodyListenedToHearsItsStays) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->Get<BoxCollider>()->SetIsTrigger(true);
    // Overrides the enter callback alone, so at first nobody on the zone wants to hear of stays.
    auto* enterOnly = zone->Add<EnterCounter>();
    GameObject* visitor = CreateObject("visitor");
    visitor->AddWith<SphereCollider>([](SphereCollider& sc) { sc.SetRadius(0.4f); });
    auto* body = visitor->Add<RigidBody>();
    body->SetUseGravity(false);
    // Keeps the motionless visitor simulated; a body put to sleep could stop the stays for another
    // reason.
    body->SetNeverSleeps(true);
    Run(0.5f);
    EXPECT_EQ(enterOnly->enters, 1);
    auto* log = zone->Add<ContactLog>();
    Run(0.5f);
    // Half a second is about 25 steps, so 20 leaves some slack.
    EXPECT_GE(log->Count("stay:visitor"), 20) << "every step while the visitor stays";
    EXPECT_EQ(log->Count("enter:visitor"), 0) << "it came in before the log was there";
}

TEST_F(PhysicsTest, AnIgnoredLayerPairGivesNeitherContactNorTrigger) {
    constexpr int kGhost = 20;
    // The rule belongs to this client's world, so it does not reach the other tests.
    physics.IgnoreLayerCollision(kGhost, Layers::Default);
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* zone = Trigger("zone", {0, 2, 0}, {2, 2, 2});
    GameObject* ghost = Ball("ghost", {0, 4, 0}, 0.5f, kGhost);
    auto* ghostLog = ghost->Add<ContactLog>();
    Run(1.5f);
    EXPECT_LT(ghost->transform.Position().y, -2.0f) << "falls through the floor";
    EXPECT_TRUE(zone->Get<ContactLog>()->counts.empty());
    EXPECT_TRUE(ghostLog->counts.empty());

    // Switching the pair back on takes effect for colliders already in the world.
    physics.IgnoreLayerCollision(kGhost, Layers::Default, false);
    // Back to the height of the first fall. The speed gathered on the way down would otherwise
    // carry over, so it is cleared too.
    ghost->transform.SetPosition({0, 4, 0});
    ghost->Get<RigidBody>()->SetVelocity({});
    Run(2);
    EXPECT_NEAR(ghost->transform.Position().y, 0.5f, 0.05f);
    // This also shows that the first fall, with the pair switched off, left no enter behind.
    EXPECT_EQ(zone->Get<ContactLog>()->Count("enter:ghost"), 1);
    // The ball touches down once and stays in contact, so there is one hit and no second one from
    // bouncing.
    EXPECT_EQ(ghostLog->Count("hit:floor"), 1);
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerRefiltersItsPairs) {
    physics.IgnoreLayerCollision(Layers::PlayerIgnore, Layers::Default);
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("ball", {0, 2, 0});
    Run(1.5f);
    ASSERT_NEAR(ball->transform.Position().y, 0.5f, 0.05f);
    // Written straight to the object's field with no call to the physics world, which has to
    // notice the change by itself while the ball rests on the floor.
    ball->layer = Layers::PlayerIgnore;
    Run(1);
    EXPECT_LT(ball->transform.Position().y, -1.0f);
}

TEST_F(PhysicsTest, LeavingInsideATriggerGivesNoCallbacks) {
    struct Case {
        const char* what;
        // The way of leaving, as a plain function pointer; the lambdas below capture nothing and
        // convert to it.
        void (*leave)(GameObject*);
    };
    for (Case c : {Case{"destroyed", [](GameObject* o) { Destroy(o); }},
                   Case{"deactivated", [](GameObject* o) { o->SetActive(false); }},
                   Case{"collider disabled", [](GameObject* o) { o->Get<Collider>()->SetEnabled(false); }}}) {
        SCOPED_TRACE(c.what);
        ClientContext client{"leave", 6};
        ContextScope s(client);
        auto* zoneLog = Trigger("zone", {0, 0, 0}, {4, 4, 4})->Get<ContactLog>();
        GameObject* visitor = Ball("visitor", {0, 0, 0});
        visitor->Get<RigidBody>()->SetUseGravity(false);
        // A weak reference, because in the first case the log is destroyed with its object and
        // must then read as null.
        Weak<ContactLog> visitorLog = visitor->Add<ContactLog>();
        for (int i = 0; i < 5; ++i) client.Tick(0.02f);
        ASSERT_EQ(zoneLog->Count("enter:visitor"), 1);
        c.leave(visitor);
        // Destruction waits for the end of this frame, so callbacks may still arrive in it. The
        // counts are cleared afterwards, and the ten frames that follow must add none.
        client.Tick(0.02f);
        zoneLog->counts.clear();
        if (visitorLog) visitorLog->counts.clear();
        for (int i = 0; i < 10; ++i) client.Tick(0.02f);
        EXPECT_TRUE(zoneLog->counts.empty());
        if (visitorLog) {
            EXPECT_TRUE(visitorLog->counts.empty());
        }
        EXPECT_EQ(client.callbackErrors, 0);
    }
}

TEST_F(PhysicsTest, ACallbackThatHidesItsPartnerStopsItsOtherCallbacks) {
    struct Hider : Component {
        void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
    };
    GameObject* zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
    // Added after the zone's own log, which thus sits on the same object as the component that
    // hides the visitor.
    zone->Add<Hider>();
    GameObject* visitor = Ball("visitor", {0, 0, 0});
    visitor->Get<RigidBody>()->SetUseGravity(false);
    auto* visitorLog = visitor->Add<ContactLog>();
    Run(0.2f);
    EXPECT_FALSE(visitor->ActiveSelf());
    // The visitor's own enter callback for this contact was still to come when the zone hid it, so
    // it must be dropped and not delivered late.
    EXPECT_TRUE(visitorLog->counts.empty()) << "a hidden object hears nothing";
    EXPECT_EQ(zone->Get<ContactLog>()->Count("exit:visitor"), 0);
}

TEST_F(PhysicsTest, RaycastAllReportsHitsNearestFirst) {
    // Laid out far to near, so creation order is not the answer.
    Box("far", {0, 0, 9}, {1, 1, 1});
    Box("middle", {0, 0, 6}, {1, 1, 1});
    Box("near", {0, 0, 3}, {1, 1, 1});
    // Reaches from x = 2.5 to 3.5, so the ray along z passes it by.
    Box("aside", {3, 0, 6}, {1, 1, 1});
    std::vector<RaycastHit> hits = physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 20);
    // The near faces lie at 2.5, 5.5 and 8.5. With a length of 7, below, the third is out of
    // reach.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "near");
    EXPECT_EQ(hits[1].gameObject()->name, "middle");
    EXPECT_EQ(hits[2].gameObject()->name, "far");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.z, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);

    EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 7).size(), 2u) << "the distance limits the ray";
    RaycastHit hit;
    // Starts at the centre of the middle box.
    ASSERT_TRUE(physics.Raycast({0, 0, 6}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject()->name, "far") << "a ray that starts inside a collider does not report it";
    // Runs from the far end back, so the first box on the way is now the far one.
    ASSERT_TRUE(physics.Linecast({0, 0, 20}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "far");
    // Ends at z = 2, half a unit short of the nearest box.
    EXPECT_FALSE(physics.Linecast({0, 0, 0}, {0, 0, 2}, hit));
}

TEST_F(PhysicsTest, RaysMeetTurnedAndScaledBoxesExactly) {
    GameObject* turned = Box("turned", {0, 0, 5}, {2, 2, 2});
    turned->transform.SetRotation(Quaternion::Euler(0, 30, 0));
    GameObject* scaled = Box("scaled", {0, 5, 0}, {1, 1, 1});
    // Changes the object's scale, not the collider's size, so the shape in the world has to follow
    // the transform.
    scaled->transform.SetLocalScale({2, 4, 2});
    ctx.Tick(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
    // The ray passes through the box's centre. The face is 1 unit from it along its own normal,
    // but 1 / cos 30 = 1.155 along the ray, so the hit comes at 5 - 1.155 = 3.845.
    EXPECT_NEAR(hit.distance, 5 - 1 / std::cos(30 * kDegToRad), 1e-4f);
    // A turn of 30 degrees gives the face's normal an x part of sin 30 = 0.5; the sign depends on
    // the direction of the turn and is left open.
    EXPECT_NEAR(std::fabs(hit.normal.x), 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::cos(30 * kDegToRad), 1e-4f);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 1, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject(), scaled);
    // The height is 1 * 4 = 4, so the underside lies at 5 - 2 = 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f) << "scaled to four units tall around y = 5";
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
}

TEST_F(PhysicsTest, QueriesRespectTheMaskAndTriggers) {
    Box("wall", {0, 0, 4}, {2, 2, 1}, Layers::Wall);
    Box("player", {0, 0, 8}, {2, 2, 1}, Layers::Player);
    GameObject* zone = Trigger("zone", {0, 0, 2}, {2, 2, 1});
    (void)zone;
    struct Case {
        LayerMask mask;
        QueryTriggers triggers;
        // Null means that the cast must find nothing.
        const char* firstBoxHit;
        size_t overlapCount;
    };
    // The zone spans z from 1.5 to 2.5, the wall 3.5 to 4.5 and the player 7.5 to 8.5. The zone
    // comes first along the cast but counts only when triggers are asked for. In the last case the
    // mask leaves just the zone, and triggers are ignored, so nothing remains.
    for (Case c : {Case{kAllLayers, QueryTriggers::Ignore, "wall", 2},
                   Case{LayerBit(Layers::Player), QueryTriggers::Ignore, "player", 1},
                   Case{kAllLayers, QueryTriggers::Collide, "zone", 3},
                   Case{LayerBit(Layers::Default), QueryTriggers::Ignore, nullptr, 0}}) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        bool found = physics.BoxCast({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 1}, hit, Quaternion::Identity(), 20, c.mask,
                                     c.triggers);
        ASSERT_EQ(found, c.firstBoxHit != nullptr);
        if (found) {
            EXPECT_EQ(hit.gameObject()->name, c.firstBoxHit);
        }
        // The sphere spans z from 1.8 to 8.2 along the axis and so touches all three boxes; mask
        // and trigger setting decide how many of them count.
        EXPECT_EQ(physics.OverlapSphere({0, 0, 5}, 3.2f, c.mask, c.triggers).size(), c.overlapCount);
    }
    std::vector<RaycastHit> all = physics.BoxCastAll({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "wall");
    // The cast box is given by half its size, so its front starts at 0.2 and meets the wall at 3.5
    // after 3.3 units.
    EXPECT_NEAR(all[0].distance, 3.3f, 0.01f);
    EXPECT_EQ(all[1].gameObject()->name, "player");
}

TEST_F(PhysicsTest, BoxCastIgnoresWhatItStartsInAndTurnsWithItsOrientation) {
    // The casts below begin inside this box and must not report it.
    Box("start", {0, 0, 0}, {2, 2, 2});
    Box("post", {1.5f, 0, 5}, {0.2f, 2, 0.2f});
    RaycastHit hit;
    // A thin plank along z misses the post beside its path; turned across the path it meets it.
    EXPECT_FALSE(physics.BoxCast({0, 0, 0}, {0.1f, 0.1f, 1}, {0, 0, 1}, hit, Quaternion::Identity(), 10));
    // The plank is also longer here: turned, it reaches x = 2 and meets the post that spans 1.4 to
    // 1.6. With the half length of 1 from the cast above it would stop short at x = 1.
    ASSERT_TRUE(physics.BoxCast({0, 0, 0}, {0.1f, 0.1f, 2}, {0, 0, 1}, hit, Quaternion::Euler(0, 90, 0), 10));
    EXPECT_EQ(hit.gameObject()->name, "post");
}

TEST_F(PhysicsTest, MeshCollidersCarryBodiesAndMeetRaysFromTheFront) {
    GameObject* ground = CreateObject("ground");
    ground->AddWith<MeshCollider>([](MeshCollider& m) {
        // Two triangles make up the square. The order of their corners makes both face upwards;
        // swapped, the faces would turn down and the two raycasts below would trade results.
        m.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    });
    GameObject* ball = Ball("ball", {0, 2, 0});
    Run(2);
    EXPECT_NEAR(ball->transform.Position().y, 0.5f, 0.05f);
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({2, 5, 2}, Vector3::Down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_FALSE(physics.Raycast({2, -5, 2}, Vector3::Up(), hit, 10)) << "the back of a face lets rays through";
}

TEST_F(PhysicsTest, KinematicBodiesPushDynamicOnesAndFollowTheirTransform) {
    GameObject* pusher = CreateObject("pusher");
    pusher->transform.SetPosition({-3, 0, 0});
    pusher->AddWith<BoxCollider>([](BoxCollider& b) { b.SetSize({1, 1, 1}); });
    pusher->Add<RigidBody>()->SetIsKinematic(true);
    GameObject* ball = Ball("ball", {0, 0, 0});
    // Without gravity the ball stays in the pusher's way and moves only when it is pushed.
    ball->Get<RigidBody>()->SetUseGravity(false);
    // Fifty moves of 0.1 take the pusher from x = -3 to 2 and its front face to 2.5. The ball has
    // to give way before it, and the bound of 2.4 leaves room for the solver.
    for (int i = 0; i < 50; ++i) {
        pusher->transform.Translate({0.1f, 0, 0}, Space::World);
        ctx.Tick(0.02f);
    }
    EXPECT_NEAR(pusher->transform.Position().x, 2.0f, 1e-4f) << "nothing moves a kinematic body but its transform";
    EXPECT_GT(ball->transform.Position().x, 2.4f);
}

TEST_F(PhysicsTest, ExplosionForceFallsOffWithDistanceAndStopsAtTheRadius) {
    GameObject* nearBall = Ball("near", {1, 0, 0}, 0.25f);
    GameObject* farBall = Ball("far", {2, 0, 0}, 0.25f);
    GameObject* outside = Ball("outside", {5, 0, 0}, 0.25f);
    for (GameObject* o : {nearBall, farBall, outside}) o->Get<RigidBody>()->SetUseGravity(false);
    for (GameObject* o : {nearBall, farBall, outside})
        o->Get<RigidBody>()->AddExplosionForce(10, {0, 0, 0}, 3, 0, ForceMode::Impulse);
    // Read without a tick in between, as an impulse changes the velocity at once. The bodies were
    // set up alike, so their speeds can be compared directly.
    Vector3 vNear = nearBall->Get<RigidBody>()->Velocity();
    Vector3 vFar = farBall->Get<RigidBody>()->Velocity();
    EXPECT_GT(vNear.x, 0);
    EXPECT_GT(vFar.x, 0);
    EXPECT_GT(vNear.x, vFar.x);
    EXPECT_NEAR(vNear.y, 0, 1e-4f);
    // The third ball's nearest point is at 4.75, well past the radius of 3.
    EXPECT_EQ(outside->Get<RigidBody>()->Velocity(), Vector3::Zero());
}

TEST_F(PhysicsTest, RemovingTheRigidBodyLeavesAColliderThatFollowsItsTransform) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* copy = Ball("copy", {0, 3, 0});
    Destroy(copy->Get<RigidBody>());
    // The body goes at the end of this frame, and until then the ball still falls. The height is
    // therefore read after it.
    ctx.Tick(0.02f);
    ASSERT_EQ(copy->Get<RigidBody>(), nullptr);
    float height = copy->transform.Position().y;
    Run(1);
    EXPECT_FLOAT_EQ(copy->transform.Position().y, height) << "no body, no gravity";
    copy->transform.SetPosition({0, 5, 0});
    ctx.Tick(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.gameObject(), copy);
    // The ball's top is its centre at 5 plus the radius of 0.5, so the collider has followed the
    // transform without a body.
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
}

TEST_F(PhysicsTest, StepsFollowTheScaledFrameTime) {
    ctx.Tick(0.05f);
    EXPECT_EQ(physics.StepCount(), 2) << "0.05 s runs two 0.02 s steps and keeps the rest";
    // The 0.01 s kept from the frame before and this 0.01 s make up one more step.
    ctx.Tick(0.01f);
    EXPECT_EQ(physics.StepCount(), 3);
    SetTimeScale(0);
    ctx.Tick(0.1f);
    EXPECT_EQ(physics.StepCount(), 3) << "a paused game does not step";
    SetTimeScale(1);
    // Uncapped, 0.3 s would ask for about 15 steps.
    ctx.Tick(0.3f);
    EXPECT_EQ(physics.StepCount(), 3 + physics.maxStepsPerFrame) << "a long frame runs at most a few steps";
}

/// Drops a heap of mixed bodies down a ramp onto a floor, past a trigger and a sweeping kinematic
/// paddle, in a world whose Bullet pools hold `pooledPairs` pairs. Returns every body's placement
/// bit for bit at each second, the trigger's callbacks and what a fan of rays met.
std::string HeapTrace(int pooledPairs) {
    ClientContext client{"heap", 7};
    ContextScope scope(client);
    // Comes before the first collider, so that the scene is built in a world with this pool size.
    // CurrentPhysics below then returns that same world.
    client.CreateService<PhysicsWorld>(pooledPairs);
    auto solid = [](const char* name, Vector3 position, Vector3 size, Quaternion rotation) {
        GameObject* o = CreateObject(name);
        o->transform.SetPositionAndRotation(position, rotation);
        o->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
        return o;
    };
    solid("floor", {0, -0.5f, 0}, {30, 1, 30}, Quaternion::Identity());
    solid("ramp", {0, 3, -4}, {8, 0.5f, 8}, Quaternion::Euler(25, 0, 0));
    GameObject* zone = solid("zone", {0, 1, 4}, {6, 2, 3}, Quaternion::Identity());
    zone->Get<BoxCollider>()->SetIsTrigger(true);
    auto* log = zone->Add<ContactLog>();
    GameObject* paddle = solid("paddle", {-8, 0.75f, 2}, {1, 1.5f, 6}, Quaternion::Identity());
    // Kinematic, so the heap cannot push the paddle off its course.
    paddle->Add<RigidBody>()->SetIsKinematic(true);

    std::vector<GameObject*> bodies;
    // Stacks the bodies in twelve layers of five, with small shifts along z. Places, angles,
    // shapes and masses all follow from i and nothing is random, so any two runs start alike.
    for (int i = 0; i < 60; ++i) {
        const Vector3 at{static_cast<float>(i % 5) * 1.1f - 2.2f, 6.0f + static_cast<float>(i / 5) * 1.05f,
                         -5.0f + static_cast<float>((i * 3) % 4) * 0.3f};
        GameObject* o = CreateObject("body" + std::to_string(i));
        o->transform.SetPositionAndRotation(at, Quaternion::Euler(static_cast<float>(i * 17 % 90), static_cast<float>(i * 29 % 90), 0));
        if (i % 3 == 0) o->AddWith<BoxCollider>([](BoxCollider& b) { b.SetSize({0.9f, 0.6f, 0.8f}); });
        if (i % 3 == 1) o->AddWith<SphereCollider>([](SphereCollider& b) { b.SetRadius(0.45f); });
        if (i % 3 == 2)
            o->AddWith<CapsuleCollider>([](CapsuleCollider& c) {
                c.SetRadius(0.3f);
                c.SetHeight(1.0f);
            });
        o->Add<RigidBody>()->SetMass(1.0f + static_cast<float>(i % 4));
        bodies.push_back(o);
    }

    std::string trace;
    char line[160];
    PhysicsWorld& physics = CurrentPhysics();
    for (int frame = 1; frame <= 300; ++frame) {
        // The sine's absolute value sweeps the paddle between x = -8 and 8 and back. It depends on
        // the frame number alone.
        paddle->transform.SetPosition({-8 + 16 * std::fabs(std::sin(static_cast<float>(frame) * 0.02f)), 0.75f, 2});
        client.Tick(0.02f);
        for (int ray = -3; ray <= 3; ++ray) {
            RaycastHit hit;
            // Noting the names in every frame catches a difference in what the rays met between
            // two of the one-second snapshots.
            if (physics.Raycast({static_cast<float>(ray), 10, 0}, {0, -1, 0.3f}, hit)) trace += hit.collider->gameObject().name + " ";
        }
        // Fifty frames of 0.02 s are one second.
        if (frame % 50 != 0) continue;
        for (GameObject* b : bodies) {
            const Vector3 p = b->transform.Position();
            const Quaternion q = b->transform.Rotation();
            // The %a format writes a float exactly, in hexadecimal, so a difference in the last
            // bit shows in the text. A rounded decimal form could hide it.
            std::snprintf(line, sizeof line, "\n%a %a %a %a %a %a %a", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
            trace += line;
        }
        trace += "\n";
    }
    // The map is sorted by key, so the counts come out in the same order in each run.
    for (const auto& [key, count] : log->counts) trace += key + "=" + std::to_string(count) + " ";
    return trace;
}

TEST(PhysicsPools, ResultsDoNotDependOnPoolSizeOrWhereTheHeapPutsThings) {
    const std::string pooled = HeapTrace(PhysicsWorld::kDefaultPooledPairs);
    // With room for one pair, nearly all the pairs of the heap have to come from general memory.
    const std::string fromHeap = HeapTrace(1);
    EXPECT_EQ(pooled, fromHeap) << "pairs beyond the pools come from the heap and must behave the same";
    // Blocks of varied sizes left behind move the heap's next addresses and fill it with stale data.
    std::vector<std::unique_ptr<char[]>> clutter;
    // The block sizes run from 16 to 715 bytes. Freeing one in three leaves filled gaps among the
    // blocks still held, so the next run gets other addresses, and a read of memory it had not set
    // would find other contents.
    for (int i = 0; i < 500; ++i) {
        clutter.push_back(std::make_unique<char[]>(static_cast<size_t>(16 + (i * 37) % 700)));
        std::memset(clutter.back().get(), 0xA5, static_cast<size_t>(16 + (i * 37) % 700));
        if (i % 3 == 0) clutter.pop_back();
    }
    // The clutter must still be alive here, or its memory would be free again for the run.
    EXPECT_EQ(fromHeap, HeapTrace(1)) << "the same scene gives the same results wherever its objects lie";
    // Guards against an empty success: two traces would also match if nothing had ever reached the
    // trigger.
    EXPECT_NE(pooled.find("enter:body"), std::string::npos) << "the heap reaches the trigger";
}

TEST(PhysicsLayers, NamesAndMasks) {
    EXPECT_EQ(NameToLayer("Player"), Layers::Player);
    EXPECT_EQ(NameToLayer("PlayerIgnore"), Layers::PlayerIgnore);
    EXPECT_EQ(NameToLayer("Wall"), Layers::Wall);
    EXPECT_EQ(LayerToName(0), "Default");
    // An unknown name gives -1, which cannot be mistaken for layer 0, the default one.
    EXPECT_EQ(NameToLayer("NoSuchLayer"), -1);
    // A mask is the union of one bit per named layer, here bits 0, 10 and 16.
    EXPECT_EQ(GetLayerMask({"Default", "Player", "Wall"}), LayerBit(0) | LayerBit(10) | LayerBit(16));
    // A number too high for the mask gives no bit at all, rather than one wrapped round to some
    // lower layer.
    EXPECT_EQ(LayerBit(40), 0u);
}

}  // namespace
