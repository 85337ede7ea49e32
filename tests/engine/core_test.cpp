/*
 * Pins down the order in which the engine runs its callbacks, delayed calls and routines, and how
 * transforms pass changes down a hierarchy. Most lifecycle tests attach Recorder components, which
 * write what they hear into a shared journal, tick the client and compare the journal with the
 * expected sequence. Objects are created in the client whose ContextScope is open, so a test opens
 * one before it builds anything. The remaining tests check values held per client and the
 * placement and change stamps of transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"

using namespace vorrel;

namespace {

// Points at the running fixture's list and is null outside CoreTest, where recorders then write
// nothing.
std::vector<std::string>* journal = nullptr;

// Writes one "label.callback" entry for a callback it receives. The label must be in place before
// OnCreate if the create entry is to carry it.
struct Recorder : Component {
    std::string label = "r";
    void Note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &events; }
    // Runs before the fixture's members go, so callbacks caused by the client's own destruction
    // are not written to the list.
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> events;
    // The fixture makes the client but does not make it current; the tests open their own
    // ContextScope.
    ClientContext ctx{"test", 7};
};

TEST_F(CoreTest, CallbacksRunInFrameOrder) {
    ContextScope scope(ctx);
    GameObject* a = CreateObject("a");
    // AddWith runs the given function before OnCreate, which is why the first entry reads
    // "a.create" and not "r.create".
    a->AddWith<Recorder>([](Recorder& r) { r.label = "a"; });
    GameObject* b = CreateObject("b");
    b->AddWith<Recorder>([](Recorder& r) { r.label = "b"; });
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    events.clear();
    ctx.Tick(0.016f);
    // Both starts come before the first update, and both updates before the first late update: the
    // frame goes through the components once per phase, not through the phases once per component.
    EXPECT_EQ(events, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
    events.clear();
    a->SetActive(false);
    ctx.Tick(0.016f);
    // The disable entry stands before b's update because SetActive calls OnDisable at once,
    // outside the frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a.disable", "b.update", "b.late"}));
    events.clear();
    Destroy(b);
    EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
    ctx.Tick(0.016f);
    // A destroyed object still gets its whole last frame; it is disabled and destroyed after the
    // late updates.
    EXPECT_EQ(events, (std::vector<std::string>{"b.update", "b.late", "b.disable", "b.destroy"}));
    EXPECT_EQ(FindByName("b"), nullptr);
}

/// Shows or hides another object from its own update.
struct Switcher : Recorder {
    GameObject* target = nullptr;
    bool show = true;
    void OnUpdate() override {
        Recorder::OnUpdate();
        if (target) target->SetActive(show);
        // Clearing the target makes the switch happen once, so later frames show the normal order
        // again.
        target = nullptr;
    }
};

TEST_F(CoreTest, ComponentsThatComeBackKeepTheirPlaceInTheFrame) {
    ContextScope scope(ctx);
    auto* first = CreateObject("first")->AddWith<Switcher>([](Switcher& s) { s.label = "first"; });
    GameObject* middle = CreateObject("middle");
    middle->AddWith<Recorder>([](Recorder& r) { r.label = "middle"; });
    auto* last = CreateObject("last")->AddWith<Switcher>([](Switcher& s) { s.label = "last"; });
    // Gets the start callbacks out of the way, so that the sequences below hold updates only.
    ctx.Tick(0.016f);
    middle->SetActive(false);
    // Middle sits out two whole frames, so its return is a real re-entry and not a change taken
    // back within one frame.
    ctx.Tick(0.016f);
    ctx.Tick(0.016f);
    events.clear();
    first->target = middle;
    ctx.Tick(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"first.update", "middle.enable", "middle.update", "last.update",
                                                "first.late", "middle.late", "last.late"}))
        << "shown by an earlier component, it runs in this frame and in its old place";
    middle->SetActive(false);
    ctx.Tick(0.016f);
    events.clear();
    last->target = middle;
    ctx.Tick(0.016f);
    // Middle still gets its late update in this frame, since that walk begins after all the
    // updates are done.
    EXPECT_EQ(events, (std::vector<std::string>{"first.update", "last.update", "middle.enable", "first.late",
                                                "middle.late", "last.late"}))
        << "shown by a later one, its update waits for the next frame";
    events.clear();
    ctx.Tick(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"first.update", "middle.update", "last.update", "first.late",
                                                "middle.late", "last.late"}));
}

TEST_F(CoreTest, ImmediateDestructionRunsAtOnceAndTheFrameSkipsTheObject) {
    ContextScope scope(ctx);
    GameObject* parent = CreateObject("parent");
    parent->AddWith<Recorder>([](Recorder& r) { r.label = "parent"; });
    CreateObject("child", &parent->transform)->AddWith<Recorder>([](Recorder& r) { r.label = "child"; });
    ctx.Tick(0.016f);
    events.clear();
    // The child goes before its parent, and an object is disabled before it is destroyed. All of
    // it happens inside this call, so no tick is needed before the checks.
    DestroyImmediate(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"child.disable", "child.destroy", "parent.disable", "parent.destroy"}));
    EXPECT_EQ(FindByName("parent"), nullptr);
    EXPECT_EQ(FindByName("child"), nullptr);
    events.clear();
    ctx.Tick(0.016f);
    EXPECT_TRUE(events.empty());
}

TEST_F(CoreTest, SceneLoadDestroysAllButKeptAndBuildsBeforeCreate) {
    SceneRegistry::Register("CoreTestScene", [](ClientContext&) {
        GameObject* o = CreateObject("built");
        auto* r = o->Add<Recorder>();
        r->label = "built";  // set after Add: OnCreate must still see it, because the build defers it
    });
    ContextScope scope(ctx);
    GameObject* kept = CreateObject("kept");
    kept->AddWith<Recorder>([](Recorder& r) { r.label = "kept"; });
    KeepAcrossLoads(kept);
    CreateObject("gone")->AddWith<Recorder>([](Recorder& r) { r.label = "gone"; });
    // Load accepts a registered name at once, but the scene changes at the end of the next frame.
    ASSERT_TRUE(ctx.scenes.Load("CoreTestScene"));
    // A refused load leaves the one already waiting in place, as the scene built below shows.
    EXPECT_FALSE(ctx.scenes.Load("NoSuchScene"));
    events.clear();
    ctx.Tick(0.016f);
    // Both old objects run a full frame first. Then gone is torn down before built is created, and
    // kept gets no disable or destroy. The start of built is missing because that belongs to its
    // first frame.
    EXPECT_EQ(events, (std::vector<std::string>{"kept.start", "gone.start", "kept.update", "gone.update", "kept.late",
                                                "gone.late", "gone.disable", "gone.destroy", "built.create",
                                                "built.enable"}));
    EXPECT_EQ(ctx.scenes.ActiveScene(), "CoreTestScene");
    EXPECT_NE(FindByName("kept"), nullptr);
    EXPECT_NE(FindByName("built"), nullptr);
    EXPECT_EQ(FindByName("gone"), nullptr);
}

TEST_F(CoreTest, CancelledDelayedCallNeverRunsAndCallsDieWithOwner) {
    ContextScope scope(ctx);
    int fired = 0, other = 0;
    GameObject* o = CreateObject("o");
    auto* r = o->Add<Recorder>();
    r->BindCall("Fire", [&] { ++fired; });
    r->BindCall("Other", [&] { ++other; });
    r->CallLater("Fire", 0.1f);
    r->CallLater("Other", 0.1f);
    // Both calls were due at the same time, so the one that still fires shows that cancelling goes
    // by name and leaves the rest alone.
    r->CancelCall("Fire");
    EXPECT_FALSE(r->IsCallPending("Fire"));
    EXPECT_TRUE(r->IsCallPending("Other"));
    // Twenty frames of 0.016 s make 0.32 s, well past the 0.1 s delay.
    for (int i = 0; i < 20; ++i) ctx.Tick(0.016f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(other, 1);

    r->CallRepeating("Other", 0, 0.05f);
    ctx.Tick(0.016f);
    Destroy(o);
    ctx.Tick(0.016f);
    // Taken after the frame that destroys the owner, because the repeating call may still run
    // during that frame.
    int before = other;
    for (int i = 0; i < 20; ++i) ctx.Tick(0.016f);
    EXPECT_EQ(other, before);
}

// Stops at three kinds of wait and leaves a mark after them. It holds references to the caller's
// counter and log, so both must live as long as the routine can still be resumed.
Routine CountFrames(int& counter, std::vector<std::string>& log) {
    log.push_back("begin");
    co_await NextFrame();
    ++counter;
    co_await WaitSeconds(0.5f);
    ++counter;
    co_await EndOfFrame();
    log.push_back("end");
}

TEST_F(CoreTest, RoutinesWaitAndDieWithTheirOwner) {
    ContextScope scope(ctx);
    std::vector<std::string> log;
    int counter = 0;
    auto* r = CreateObject("o")->Add<Recorder>();
    r->StartRoutine(CountFrames(counter, log));
    EXPECT_EQ(log, std::vector<std::string>{"begin"}) << "a routine runs at once up to its first wait";
    // One frame ends the first wait and begins the half second, so the counter stands at 1.
    ctx.Tick(0.1f);
    EXPECT_EQ(counter, 1);
    // Ten frames of 0.1 s outlast the half second with room for rounding, and they also pass the
    // wait for the end of the frame.
    for (int i = 0; i < 10; ++i) ctx.Tick(0.1f);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(log.back(), "end");

    int second = 0;
    std::vector<std::string> log2;
    r->StartRoutine(CountFrames(second, log2));
    Destroy(&r->gameObject());
    ctx.Tick(0.1f);  // runs the first step, then the owner dies at the end of the frame
    for (int i = 0; i < 10; ++i) ctx.Tick(0.1f);
    EXPECT_EQ(second, 1);
    // The half-finished routine is gone from the scheduler, not merely left waiting for an owner
    // that no longer exists.
    EXPECT_EQ(ctx.scheduler.RunningCount(), 0u);
}

Routine Outer(std::vector<std::string>& log);
Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner");
    co_await WaitSeconds(0.2f);
    log.push_back("inner done");
}
Routine Outer(std::vector<std::string>& log) {
    // Awaiting a routine runs it up to its own first wait and continues here once it has finished.
    co_await Inner(log);
    log.push_back("outer done");
}

TEST_F(CoreTest, StoppedRoutineAndNestedRoutines) {
    ContextScope scope(ctx);
    std::vector<std::string> log;
    auto* r = CreateObject("o")->Add<Recorder>();
    RoutineId id = r->StartRoutine(Outer(log));
    EXPECT_TRUE(ctx.scheduler.IsRunning(id));
    for (int i = 0; i < 5; ++i) ctx.Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer done"}));

    log.clear();
    id = r->StartRoutine(Outer(log));
    // Stopping the outer routine by its id also ends the inner one it waits for, so "inner done"
    // does not appear. The "inner" entry is there because the routines ran to their first wait
    // inside StartRoutine.
    r->StopRoutine(id);
    for (int i = 0; i < 5; ++i) ctx.Tick(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"inner"});
    EXPECT_FALSE(ctx.scheduler.IsRunning(id));
}

// One variable for the whole program, but reading or writing it reaches the value of the client
// that is current.
ContextStatic<int> sharedCounter;
ContextStatic<Recorder*> sharedInstance;

TEST(ContextStaticTest, EachContextHoldsItsOwnValue) {
    ClientContext a("a"), b("b");
    {
        ContextScope s(a);
        sharedCounter = 5;
        sharedInstance = CreateObject("x")->Add<Recorder>();
    }
    {
        ContextScope s(b);
        // A client that has not written the value yet sees a zero, not the 5 set in the other
        // client.
        EXPECT_EQ(*sharedCounter, 0);
        EXPECT_FALSE(sharedInstance);
        sharedCounter = 9;
    }
    ContextScope s(a);
    // Going back to the first client finds its value untouched by the 9 written in between.
    EXPECT_EQ(*sharedCounter, 5);
    EXPECT_TRUE(sharedInstance);
    EXPECT_EQ(sharedInstance->label, "r");
}

TEST(TransformTest, HierarchyAndRotations) {
    ClientContext ctx;
    ContextScope s(ctx);
    GameObject* parent = CreateObject("parent");
    GameObject* child = CreateObject("child", &parent->transform);
    child->transform.SetLocalPosition({0, 0, 2});
    parent->transform.SetPosition({1, 0, 0});
    // The child lies 2 units along its parent's z axis. A quarter turn about the vertical points
    // that axis along x, so the child ends at x = 1 + 2 = 3 and z = 0, and faces along x.
    parent->transform.Rotate(Vector3::Up(), 90, Space::World);
    Vector3 p = child->transform.Position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(child->transform.Forward().x, 1, 1e-4);
    Vector3 e = parent->transform.EulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    // The child had no rotation of its own, so its local angles show just these 30 degrees and
    // none of the parent's 90.
    child->transform.Rotate(Vector3::Right(), 30, Space::Self);
    Vector3 ce = child->transform.LocalEulerAngles();
    EXPECT_NEAR(ce.x, 30, 1e-3);
    EXPECT_EQ(parent->transform.Find("child"), &child->transform);
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Hiding the parent takes the child out of the active hierarchy but leaves the child's own
    // switch on.
    EXPECT_TRUE(child->ActiveSelf());
}

TEST(TransformTest, ChangeStampMovesWithEveryAncestorAndEveryReparenting) {
    ClientContext ctx;
    ContextScope s(ctx);
    GameObject* root = CreateObject("root");
    GameObject* mid = CreateObject("mid", &root->transform);
    GameObject* leaf = CreateObject("leaf", &mid->transform);
    GameObject* other = CreateObject("other");
    leaf->transform.SetLocalPosition({0, 0, 1});
    // Holds the stamps seen so far. A new one must differ from all of them, so a stamp that fell
    // back to an older value would be caught too.
    std::vector<uint64_t> seen{leaf->transform.ChangeStamp()};
    auto expectNewStamp = [&](const char* step) {
        uint64_t now = leaf->transform.ChangeStamp();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), now), 0) << step;
        seen.push_back(now);
    };
    root->transform.SetPosition({5, 0, 0});
    expectNewStamp("root moved");
    EXPECT_NEAR(leaf->transform.Position().x, 5, 1e-5);
    mid->transform.Rotate(Vector3::Up(), 90, Space::World);
    expectNewStamp("parent turned");
    // The leaf sits 1 unit along its parent's z axis, which now points along x, so 5 becomes 6.
    EXPECT_NEAR(leaf->transform.Position().x, 6, 1e-4);
    uint64_t unchanged = leaf->transform.ChangeStamp();
    // Also gives the future parent a history of its own before the branch is moved under it.
    other->transform.SetPosition({9, 9, 9});
    EXPECT_EQ(leaf->transform.ChangeStamp(), unchanged) << "an unrelated move leaves the stamp alone";
    mid->transform.SetParent(&other->transform);
    expectNewStamp("parent re-parented under a fresh root");
    EXPECT_NEAR(leaf->transform.Position().x, 6, 1e-4) << "re-parenting keeps the world placement";
    mid->transform.SetParent(nullptr);
    expectNewStamp("parent made a root");
}

TEST(TransformTest, TheWholeWorldPlacementMatchesItsParts) {
    ClientContext ctx;
    ContextScope s(ctx);
    GameObject* root = CreateObject("root");
    GameObject* leaf = CreateObject("leaf", &root->transform);
    // Turned and unevenly scaled, so a step left out or taken in the wrong order would show in the
    // leaf's placement.
    root->transform.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 40, 5));
    root->transform.SetLocalScale({2, 1, 0.5f});
    leaf->transform.SetLocalPosition({0.5f, -1, 2});
    leaf->transform.SetLocalRotation(Quaternion::Euler(0, -30, 20));
    const Transform::WorldPlacement placed = leaf->transform.World();
    EXPECT_EQ(placed.position, leaf->transform.Position());
    EXPECT_EQ(placed.rotation, leaf->transform.Rotation());
    EXPECT_EQ(placed.scale, leaf->transform.LossyScale());
    EXPECT_EQ(placed.stamp, leaf->transform.ChangeStamp());
}

}  // namespace
