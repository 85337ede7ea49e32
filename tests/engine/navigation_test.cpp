/*
 * Builds navigation meshes from small scenes of boxes and checks paths, agents, mesh queries and
 * reuse of built meshes. Helpers place floors and blocks in the current client, and the fixture
 * adds agents and advances time in frames of 1/30 s. SetDestination only files a request: the
 * agent plans in its next update and walks along the path from then on, so tests tick before
 * reading results. The last two tests make their own clients, because the scenery and the number
 * of mesh builds have to be controlled there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace vorrel;

namespace {

constexpr float kFrame = 1.0f / 30;
/// Recast puts the mesh up to one voxel above the floor it was built from.
constexpr float kFloorTolerance = NavMeshBuildSettings{}.cellHeight + 0.01f;

/// Walkable ground with its top at y = 0, `width` by `depth`, centred on (x, z).
GameObject* Floor(float x, float z, float width, float depth) {
    // The centre lies half the thickness below zero, which puts the top at y = 0.
    GameObject* floor = CreateObject("Floor");
    floor->transform.SetPosition({x, -0.5f, z});
    floor->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize({width, 1, depth}); });
    floor->Add<NavMeshWalkable>();
    return floor;
}

/// An obstacle box standing on the ground at y = 0.
GameObject* Block(Vector3 footCentre, Vector3 size) {
    GameObject* block = CreateObject("Block");
    // footCentre.y is not used: half the height goes in its place, so the block stands on the
    // ground.
    block->transform.SetPosition({footCentre.x, size.y / 2, footCentre.z});
    block->AddWith<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    return block;
}

/// A wall across the x axis at x = 0, from z = -5 to z = 5.
GameObject* WallAcrossTheMiddle() { return Block({0, 0, 0}, {1, 2, 10}); }

float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    // Starting at 1 makes an empty list or a single corner come out as 0, with no subtraction from
    // an unsigned size of 0.
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

/// Horizontal distance from the wall made by WallAcrossTheMiddle.
float DistanceFromTheWall(Vector3 p) {
    // The wall reaches 0.5 m to each side in x and 5 m in z. The part of each coordinate beyond
    // that is clamped at 0, so a point in front of the face counts x alone: (-0.9, 0, 0) gives
    // 0.4. Past a corner both parts count: (1, 0, 6) gives hypot(0.5, 1), about 1.12. Inside the
    // wall the result is 0.
    return std::hypot(std::max(std::abs(p.x) - 0.5f, 0.0f), std::max(std::abs(p.z) - 5, 0.0f));
}

// Leaves out height, since an agent on the mesh may stand up to a voxel above the floor.
float FlatDistance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, 0, a.z - b.z}.Length(); }

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() : scope(ctx) {}

    NavMesh& Mesh() {
        NavMesh* mesh = navigation.ActiveMesh();
        // Throws because GoogleTest's ASSERT macros return without a value and cannot be used in a
        // function that returns a reference. The framework reports the exception as a failure of
        // the running test.
        if (!mesh) throw std::runtime_error("the scene has no navigation mesh");
        return *mesh;
    }
    NavMeshAgent* Agent(Vector3 at, float speed = 4) {
        GameObject* walker = CreateObject("Walker");
        walker->transform.SetPosition(at);
        NavMeshAgent* agent = walker->Add<NavMeshAgent>();
        agent->speed = speed;
        return agent;
    }
    /// On a 20 m floor with the wall across its middle, from one side of the wall to the other.
    NavMeshAgent* AgentSentRoundTheWall(float speed = 4) {
        Floor(0, 0, 20, 20);
        WallAcrossTheMiddle();
        NavMeshAgent* agent = Agent({-5, 0, 0}, speed);
        agent->SetDestination({5, 0, 0});
        return agent;
    }
    void Run(float seconds, const std::function<void()>& eachFrame = nullptr) {
        // The callback runs after each tick and sees the state that frame ended with. Adding up
        // floats may make the run one frame longer than seconds / kFrame, so tests do not rely on
        // an exact frame count.
        for (float t = 0; t < seconds; t += kFrame) {
            ctx.Tick(kFrame);
            if (eachFrame) eachFrame();
        }
    }

    ClientContext ctx{"navigation", 7};
    ContextScope scope;
    Navigation& navigation = ctx.Service<Navigation>();
};

TEST_F(NavigationTest, PathGoesRoundAnObstacleAndTheAgentFollowsIt) {
    Floor(0, 0, 20, 20);
    WallAcrossTheMiddle();
    ctx.Tick(kFrame);

    std::vector<Vector3> corners;
    ASSERT_EQ(Mesh().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners), NavPathStatus::Complete);
    EXPECT_NEAR(FlatDistance(corners.front(), {-5, 0, 0}), 0, 0.01f);
    EXPECT_NEAR(FlatDistance(corners.back(), {5, 0, 0}), 0, 0.01f);
    // Round an end of the wall: longer than hugging its corners, shorter than keeping the whole
    // agent radius (0.4) off it all the way.
    EXPECT_GT(PathLength(corners), 2 * std::hypot(4.5f, 5.0f) + 1);
    // In numbers, the length must lie between about 14.45 and 15.86 m.
    EXPECT_LT(PathLength(corners), 2 * std::hypot(4.5f, 5.4f) + 1.8f);
    PhysicsWorld& physics = ctx.Service<PhysicsWorld>();
    for (size_t i = 1; i < corners.size(); ++i) {
        RaycastHit hit;
        // Corners lie at floor level, so the line is raised by 1 m: clear of the floor and at half
        // the height of the 2 m wall.
        EXPECT_FALSE(physics.Linecast(corners[i - 1] + Vector3::Up(), corners[i] + Vector3::Up(), hit))
            << "leg " << i << " runs through the " << hit.gameObject()->name;
    }

    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->SetDestination({5, 0, 0});
    float nearest = 100;
    // 6 s at 4 m/s allow 24 m, well over the longest path accepted above. The closest approach is
    // sampled every frame, because the end position says nothing about a corner that was cut.
    Run(6, [&] { nearest = std::min(nearest, DistanceFromTheWall(agent->transform().Position())); });
    // Recast rounds the clearance at a convex corner with a chord: 0.4 * cos 45 degrees.
    EXPECT_GT(nearest, 0.4f * std::cos(45 * kDegToRad) - 0.02f);
    EXPECT_NEAR(FlatDistance(agent->transform().Position(), {5, 0, 0}), 0, 0.01f);
    EXPECT_NEAR(agent->transform().Position().y, 0, kFloorTolerance) << "on the floor";
    EXPECT_NEAR(agent->RemainingDistance(), 0, 0.01f);
    // The approach direction is the last pair of corners, taken from the path planned before the
    // agent existed. It starts and ends at the same points as the agent's walk.
    const Vector3 lastLeg = (corners.back() - corners[corners.size() - 2]).Normalized();
    EXPECT_GT(Vector3::Dot(agent->transform().Forward(), lastLeg), 0.99f) << "faces the way it walked";
}

TEST_F(NavigationTest, NoPathAcrossAGap) {
    Floor(-5.5f, 0, 9, 10);  // x from -10 to -1
    Floor(5.5f, 0, 9, 10);   // x from 1 to 10
    ctx.Tick(kFrame);

    std::vector<Vector3> corners;
    // Partial means that the target is on the mesh but cannot be reached, and the corners lead to
    // the nearest reachable place.
    ASSERT_EQ(Mesh().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners), NavPathStatus::Partial);
    EXPECT_LT(corners.back().x, -1.0f) << "the path ends on the near side";

    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->SetDestination({5, 0, 0});
    Run(4);
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Partial);
    const Vector3 p = agent->transform().Position();
    EXPECT_LT(p.x, -1.0f) << "it stays on its own floor";
    // The floor ends at x = -1 and the mesh keeps the agent's radius of 0.4 off the edge, so it
    // should halt near -1.4.
    EXPECT_GT(p.x, -2.0f) << "after walking as near as it can";
    EXPECT_NEAR(agent->RemainingDistance(), 0, 0.01f);
}

TEST_F(NavigationTest, ADestinationFarOffTheMeshGivesNoPath) {
    Floor(0, 0, 20, 20);
    NavMeshAgent* agent = Agent({-5, 0, 0});
    // The floor ends at z = 10, which leaves the target 30 m from it. With no mesh nearby the
    // result is Invalid, not Partial as across the gap.
    agent->SetDestination({5, 0, 40});
    Run(1);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Invalid);
    // Zero is also the answer when there is no path, so the distance alone does not prove arrival;
    // PathStatus has to be read with it.
    EXPECT_EQ(agent->RemainingDistance(), 0);
    EXPECT_NEAR(FlatDistance(agent->transform().Position(), {-5, 0, 0}), 0, 0.01f) << "it does not move";
}

TEST_F(NavigationTest, StoppingDistanceIsHonoured) {
    Floor(0, 0, 20, 20);
    struct Lane {
        float stop;
        float z;
        NavMeshAgent* agent = nullptr;
    };
    // The lanes are 3 m apart, so the agents walk side by side. At 5 m/s a frame covers about
    // 0.167 m, and stops such as 0.13 or 0.34 fall inside a step, so the last step has to be
    // shortened to end on the distance.
    Lane lanes[] = {{0.0f, -8}, {0.13f, -5}, {0.34f, -2}, {0.76f, 1}, {1.5f, 4}, {3.0f, 7}};
    for (Lane& lane : lanes) {
        lane.agent = Agent({-6, 0, lane.z}, 5);
        lane.agent->stoppingDistance = lane.stop;
        lane.agent->SetDestination({6, 0, lane.z});
    }
    // The longest walk is 12 m, which takes 2.4 s at 5 m/s.
    Run(4);
    for (const Lane& lane : lanes) {
        SCOPED_TRACE(lane.stop);
        EXPECT_NEAR(FlatDistance(lane.agent->transform().Position(), {6, 0, lane.z}), lane.stop, 0.02f);
        EXPECT_NEAR(lane.agent->RemainingDistance(), lane.stop, 0.02f);
        // The check above would accept a hair too much distance, but a caller comparing with
        // stoppingDistance would then wait forever. The agent must end on the near side of the
        // limit.
        EXPECT_LE(lane.agent->RemainingDistance(), lane.agent->stoppingDistance) << "so the walk reads as ended";
    }
    const Vector3 stoppedAt = lanes[5].agent->transform().Position();
    Run(1);
    EXPECT_EQ(lanes[5].agent->transform().Position(), stoppedAt) << "and stays there";
}

TEST_F(NavigationTest, RemainingDistanceFallsAsTheAgentWalks) {
    // At 3 m/s a frame covers 0.1 m.
    NavMeshAgent* agent = AgentSentRoundTheWall(3);
    EXPECT_TRUE(agent->PathPending()) << "until the agent's next update";
    ctx.Tick(kFrame);
    ASSERT_FALSE(agent->PathPending());
    std::vector<Vector3> corners;
    // Plans the same walk separately to learn its full length, which the agent's own figure is
    // compared with.
    Mesh().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners);
    const float step = agent->speed * kFrame;
    EXPECT_NEAR(agent->RemainingDistance(), PathLength(corners) - step, 0.02f) << "the first step is taken at once";

    float previous = agent->RemainingDistance();
    int frames = 0;
    // Stops before the last, shorter step, where the fall per frame is no longer a whole step. The
    // cap of 300 frames ends the loop if the agent gets stuck; the walk itself needs fewer than
    // 160.
    while (previous > step && frames++ < 300) {
        ctx.Tick(kFrame);
        EXPECT_NEAR(agent->RemainingDistance(), previous - step, 0.02f);
        previous = agent->RemainingDistance();
    }
    Run(0.2f);
    EXPECT_NEAR(agent->RemainingDistance(), 0, 0.01f);
}

TEST_F(NavigationTest, AStoppedAgentKeepsItsPathAndResumes) {
    NavMeshAgent* agent = AgentSentRoundTheWall();
    Run(1);
    agent->isStopped = true;
    const Vector3 stoppedAt = agent->transform().Position();
    const float left = agent->RemainingDistance();
    Run(1);
    EXPECT_EQ(agent->transform().Position(), stoppedAt);
    // Exact equality is meant here: while stopped, neither the position nor the path may be
    // touched.
    EXPECT_EQ(agent->RemainingDistance(), left);

    agent->SetDestination({5, 0, 2});
    ctx.Tick(kFrame);
    EXPECT_FALSE(agent->PathPending()) << "a stopped agent still plans";
    EXPECT_EQ(agent->transform().Position(), stoppedAt) << "but does not walk";

    agent->isStopped = false;
    Run(4);
    EXPECT_NEAR(FlatDistance(agent->transform().Position(), {5, 0, 2}), 0, 0.01f);
}

TEST_F(NavigationTest, WarpMovesAtOnceAndDropsThePath) {
    NavMeshAgent* agent = AgentSentRoundTheWall();
    Run(0.5f);

    // Starts 1.5 m above the floor, so the warp has to find the mesh below the point and not
    // merely copy the position.
    ASSERT_TRUE(agent->Warp({4, 1.5f, -7}));
    const Vector3 warped = agent->transform().Position();
    EXPECT_NEAR(FlatDistance(warped, {4, 0, -7}), 0, 0.01f);
    EXPECT_NEAR(warped.y, 0, kFloorTolerance) << "onto the floor below";
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Invalid);
    EXPECT_EQ(agent->RemainingDistance(), 0);
    Run(0.5f);
    EXPECT_EQ(agent->transform().Position(), warped) << "no walk left";

    EXPECT_FALSE(agent->Warp({40, 0, 40})) << "no floor near";
    // A warp that fails leaves the agent where it was.
    EXPECT_EQ(agent->transform().Position(), warped);

    // With no speed the planning update takes no step, so the remaining distance is the full path.
    // From z = -7 to z = 3 at x = 4 the way is straight and clear of the wall: 10 m.
    agent->speed = 0;
    agent->SetDestination({4, 0, 3});
    ctx.Tick(kFrame);
    EXPECT_NEAR(agent->RemainingDistance(), 10, 0.02f) << "planned from where it was warped to";
}

TEST_F(NavigationTest, AnAgentMovedBySomethingElseWalksOnFromThere) {
    NavMeshAgent* agent = AgentSentRoundTheWall();
    Run(0.5f);
    agent->transform().SetPosition({5, 0, -8});  // as a position stream or a teleport would
    agent->speed = 0;
    ctx.Tick(kFrame);
    // No new destination was set. The agent notices that it is elsewhere and plans again to (5, 0,
    // 0), a straight 8 m. Following the old corners would give a different length.
    EXPECT_NEAR(agent->RemainingDistance(), 8, 0.02f);
    agent->speed = 4;
    Run(3);
    EXPECT_NEAR(FlatDistance(agent->transform().Position(), {5, 0, 0}), 0, 0.01f);
}

TEST_F(NavigationTest, MeshRaycastStopsAtWalls) {
    Floor(0, 0, 20, 20);
    WallAcrossTheMiddle();
    ctx.Tick(kFrame);
    NavMeshHit hit;
    // Raycast returns true when something blocks the line, and false when the end is reached.
    ASSERT_TRUE(Mesh().Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    // The wall's face is at -0.5 and the mesh ends 0.4 before it, hence -0.9. The slack allows for
    // the mesh following a voxel grid.
    EXPECT_NEAR(hit.position.x, -0.9f, 0.25f) << "an agent's radius short of the wall";
    // The ray starts at x = -5, so a hit at -0.9 is 4.1 m away.
    EXPECT_NEAR(hit.distance, 5 + hit.position.x, 0.01f);
    // The normal points back toward the start of the ray.
    EXPECT_LT(hit.normal.x, -0.9f);
    EXPECT_FALSE(Mesh().Raycast({-5, 0, -8}, {5, 0, -8}, hit)) << "past the wall's end";
}

TEST(NavigationScenery, OnlyStillSolidCollidersAreObstacles) {
    struct Case {
        const char* name;
        std::function<void()> place;  // something 2 x 2 m around the origin
        Vector3 probe;
        bool onMesh;
    };
    const Vector3 ground{0, 0, 0};
    const Case cases[] = {
        {"a still box cuts the floor", [] { Block({0, 0, 0}, {2, 2, 2}); }, ground, false},
        {"and nobody stands on it", [] { Block({0, 0, 0}, {2, 2, 2}); }, {0, 2, 0}, false},
        {"a trigger does not",
         [] { Block({0, 0, 0}, {2, 2, 2})->Get<BoxCollider>()->SetIsTrigger(true); }, ground, true},
        {"a body moved by physics does not", [] { Block({0, 0, 0}, {2, 2, 2})->Add<RigidBody>(); }, ground, true},
        {"a disabled collider does not",
         [] { Block({0, 0, 0}, {2, 2, 2})->Get<BoxCollider>()->SetEnabled(false); }, ground, true},
        {"a walking agent's own collider does not",
         [] {
             // The block is the agent's own body. Were it cut out of the mesh, the agent would
             // have no ground to stand on.
             GameObject* walker = Block({0, 0, 0}, {2, 2, 2});
             walker->Add<NavMeshAgent>();
         },
         ground, true},
        {"a walkable box carries agents on its top",
         [] { Block({0, 0, 0}, {4, 1, 4})->Add<NavMeshWalkable>(); }, {0, 1, 0}, true},
        {"turned upside down, it still does",
         [] {
             GameObject* platform = Block({0, 0, 0}, {4, 1, 4});
             // The box turns about its centre at y = 0.5, so its upper face is still at y = 1, but
             // it is the face that was the bottom. Which side is up must be judged in the world,
             // not in the box's own axes.
             platform->transform.SetRotation(Quaternion::Euler(180, 0, 0));
             platform->Add<NavMeshWalkable>();
         },
         {0, 1, 0}, true},
        {"so does a walkable mesh wound to face up",
         [] {
             GameObject* deck = CreateObject("Deck");
             deck->AddWith<MeshCollider>([](MeshCollider& m) {
                 // A flat square at y = 1. The corner order 0, 2, 1 and 0, 3, 2 gives both
                 // triangles a normal along +y; the reverse order would face them down.
                 m.SetMesh({{-3, 1, -3}, {3, 1, -3}, {3, 1, 3}, {-3, 1, 3}}, {0, 2, 1, 0, 3, 2});
             });
             deck->Add<NavMeshWalkable>();
         },
         {0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client per case keeps the scenery of one case out of the mesh of the next.
        ClientContext client("scenery", 1);
        ContextScope clientScope(client);
        Floor(0, 0, 12, 12);
        c.place();
        NavMesh* mesh = client.Service<Navigation>().ActiveMesh();
        ASSERT_NE(mesh, nullptr);
        Vector3 onMesh;
        // The 0.15 m reach tells levels apart: a probe at y = 1 or 2 cannot find the ground at 0,
        // and one at the centre of a 2 m hole cannot find its rim.
        const bool found = mesh->SamplePosition(c.probe, 0.15f, onMesh);
        EXPECT_EQ(found, c.onMesh);
    }
}

// The scene function reads this each time it runs, so changing it alters the scenery of the next
// load under the same scene name.
float roomsWallLength = 10;

TEST(NavigationCache, TheMeshIsBuiltOncePerSceneAndKeptForItsNextLoad) {
    SceneRegistry::Register("NavTestRooms", [](ClientContext&) {
        Floor(0, 0, 20, 20);
        Block({0, 0, 0}, {1, 2, roomsWallLength});
        CreateObject("Walker")->Add<NavMeshAgent>()->SetDestination({5, 0, 0});
    });
    SceneRegistry::Register("NavTestYard", [](ClientContext&) { Floor(0, 0, 30, 30); });
    ClientContext client("cache", 1);
    ContextScope clientScope(client);
    Navigation& navigation = client.Service<Navigation>();
    // Loading takes effect through ticks, so the lambda runs both before returning.
    auto load = [&](const char* scene) {
        client.scenes.Load(scene);
        client.Tick(kFrame);
        client.Tick(kFrame);  // the agent's first update asks for the mesh
    };

    load("NavTestRooms");
    // Kept to compare addresses later: getting the same pointer back after another scene shows
    // that the mesh was stored and not rebuilt.
    NavMesh* rooms = navigation.ActiveMesh();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(navigation.BuildCount(), 1) << "the agent and this request share one build";
    EXPECT_EQ(navigation.ActiveMesh(), rooms);

    load("NavTestYard");
    EXPECT_NE(navigation.ActiveMesh(), rooms);
    EXPECT_EQ(navigation.BuildCount(), 2);

    load("NavTestRooms");
    EXPECT_EQ(navigation.ActiveMesh(), rooms) << "the same scenery reuses its mesh";
    EXPECT_EQ(navigation.BuildCount(), 2);

    // The wall now spans z from -7 to 7. The scene name is unchanged, so reuse has to depend on
    // the scenery and not on the name alone.
    roomsWallLength = 14;
    load("NavTestRooms");
    // Called for its effect: it makes sure the mesh of the changed scene has been requested before
    // the count is read.
    navigation.ActiveMesh();
    EXPECT_EQ(navigation.BuildCount(), 3) << "changed scenery is built anew";

    ClientContext other("other", 2);
    {
        ContextScope otherScope(other);
        // Same scene and same wall length as the first client's latest mesh, yet this client
        // builds its own, and the first client's count stays at 3.
        other.scenes.Load("NavTestRooms");
        other.Tick(kFrame);
        NavMesh* own = other.Service<Navigation>().ActiveMesh();
        EXPECT_NE(own, nullptr);
        EXPECT_NE(own, navigation.ActiveMesh()) << "every client has its own mesh";
        EXPECT_EQ(other.Service<Navigation>().BuildCount(), 1);
    }
    EXPECT_EQ(navigation.BuildCount(), 3);
}

}  // namespace
