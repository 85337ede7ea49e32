/*
 * Exercises networked objects: remote calls, instantiation, ownership, streaming and the holding
 * back of messages during a scene load. Objects are created through sim->On, which runs the code
 * as one particular client, and the copies on different clients are matched by their view id.
 * Tests act on one client and then run the simulation until the effect shows on another. Where
 * nothing should happen, they run for a fixed time and check that the state is unchanged.
 */
#include "net_fixture.h"

namespace vorrel::net::testing {
namespace {

class Objects : public NetTest {
protected:
    /// A scene view with the same id on every client that records the calls it runs.
    NetView* AddHub(int client, std::vector<std::string>& runs) {
        return sim->On(client, [&](NetClient&) {
            GameObject* o = CreateObject("Hub");
            NetView* view = o->AddWith<NetView>([](NetView& v) { v.SetViewId(7); });
            // The handler keeps a reference to the caller's vector, so that vector has to outlive
            // any call that can still arrive.
            view->RegisterRpc("Mark", [&runs](const std::string& tag, const NetMessageInfo& info) {
                runs.push_back(tag + " from " + std::to_string(info.SenderActor));
            });
            return view;
        });
    }
    template <class T>
    T* Find(int client, int viewId) {
        // Returns null when the client has no view with this id, so callers first wait until the
        // object is there and only then dereference the result.
        NetView* view = Net(client).GetView(viewId);
        return view ? view->gameObject().Get<T>() : nullptr;
    }
};

TEST_F(Objects, RemoteCallsReachTheirTargets) {
    Start(3);
    GatherInRoom(3);
    std::vector<std::string> runs[3];
    NetView* hubs[3];
    for (int i = 0; i < 3; ++i) hubs[i] = AddHub(i, runs[i]);
    hubs[1]->RPC("Mark", RpcTarget::All, "all");
    EXPECT_EQ(runs[1], std::vector<std::string>{"all from 2"});  // the sender runs it at once
    hubs[1]->RPC("Mark", RpcTarget::Others, "others");
    hubs[1]->RPC("Mark", RpcTarget::MasterClient, "master");
    // With AllViaServer the sender does not run the call at once but when it comes back from the
    // relay, so it takes its place in the same order as for everyone else.
    hubs[1]->RPC("Mark", RpcTarget::AllViaServer, "via");
    // Client 0 is the master itself, so this call runs on the spot and comes before the calls from
    // client 1, which are still on their way.
    hubs[0]->RPC("Mark", RpcTarget::MasterClient, "self");
    EXPECT_EQ(runs[0], std::vector<std::string>{"self from 1"});
    ASSERT_TRUE(RunUntil([&] { return runs[1].size() == 2 && runs[2].size() == 3; }));
    // Client 0 is not part of the wait above, and a call delivered twice would arrive late; the
    // extra half second leaves time for both before the exact lists are compared.
    Sim().RunFor(0.5);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"self from 1", "all from 2", "others from 2", "master from 2", "via from 2"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"all from 2", "via from 2"}));
    EXPECT_EQ(runs[2], (std::vector<std::string>{"all from 2", "others from 2", "via from 2"}));
}

TEST_F(Objects, ArgumentsOfAnotherTypeReadAsDefaultsAndAreLogged) {
    Start(2);
    GatherInRoom(2);
    struct Got {
        // The number and the flag start at values that differ from the defaults, so reading 0 and
        // false later proves that the handler ran and wrote them.
        int number = -1;
        bool flag = true;
        IntArray list;
        Vector3 where;
    } got;
    sim->On(1, [&](NetClient&) {
        GameObject* o = CreateObject("Typed");
        NetView* view = o->AddWith<NetView>([](NetView& v) { v.SetViewId(8); });
        view->RegisterRpc("Typed", [&got](int number, bool flag, IntArray list, Vector3 where) {
            got = {number, flag, std::move(list), where};
        });
    });
    // The sending side needs a view with the same id but no handler, because RpcTarget::Others
    // does not run the call locally.
    NetView* sender = sim->On(0, [](NetClient&) {
        GameObject* o = CreateObject("Typed");
        return o->AddWith<NetView>([](NetView& v) { v.SetViewId(8); });
    });
    // Capture has to be on before the call is sent, or the log would hold nothing to search.
    Sim().Client(1).log.enabled = true;
    Sim().Client(1).log.capture = true;
    // Taken in order: the string does not fit the int and reads as 0, 2.5 does not fit the bool
    // and reads as false, the array fits and arrives whole, and the fourth argument is not sent,
    // so the vector is a default one.
    sender->RPC("Typed", RpcTarget::Others, "not a number", 2.5f, IntArray{4, 5});
    ASSERT_TRUE(RunUntil([&] { return got.number != -1; }));
    EXPECT_EQ(got.number, 0);
    EXPECT_FALSE(got.flag);
    EXPECT_EQ(got.list, (IntArray{4, 5}));
    EXPECT_EQ(got.where, Vector3());
    EXPECT_TRUE(Sim().Client(1).log.Contains("expected int, received string"));
    // Arguments are counted from zero, so number 3 is the Vector3 at the end.
    EXPECT_TRUE(Sim().Client(1).log.Contains("argument 3 is missing"));
    EXPECT_EQ(Sim().Client(1).callbackErrors, 0);
}

TEST_F(Objects, InstantiationsReachLateJoinersAndLeaveWithTheirOwner) {
    Start(3);
    GatherInRoom(2);
    GameObject *cube = nullptr, *shared = nullptr;
    sim->On(0, [&](NetClient& n) {
        cube = n.Instantiate("Test/Cube", {1, 2, 3}, Quaternion::Euler(0, 90, 0), {"Ann", 7});
        shared = n.InstantiateRoomObject("Test/Cube", {4, 5, 6}, Quaternion::Identity());
        // The room object takes its id from another block, so the pair's two views get the ids
        // right after the cube's. Once cubeId + 2 exists on a client, the last of the three
        // instantiations has arrived there.
        n.Instantiate("Test/Pair", {}, Quaternion::Identity());
    });
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(shared, nullptr);
    const int cubeId = cube->Get<NetView>()->ViewId();
    const int sharedId = shared->Get<NetView>()->ViewId();
    EXPECT_EQ(ViewBlockOf(cubeId), 1);
    EXPECT_TRUE(IsRoomObjectViewId(sharedId));
    EXPECT_TRUE(cube->Get<NetView>()->IsMine());
    EXPECT_EQ(cube->Get<InstantiateProbe>()->creator, 1);

    Connect(2, 3);
    // Client 2 joins after the objects were made, so it has to receive them from the room's stored
    // state, while client 1 got them as they happened. Both must end up with the same copies.
    ASSERT_TRUE(Net(2).JoinRandomRoom({{"a", 1}}));
    ASSERT_TRUE(RunUntil([&] { return Net(2).GetView(cubeId + 2) && Net(1).GetView(cubeId + 2); }));
    for (int i = 1; i < 3; ++i) {
        NetView* copy = Net(i).GetView(cubeId);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsMine());
        EXPECT_EQ(copy->OwnerActorNr(), 1);
        EXPECT_EQ(copy->InstantiationData(), (std::vector<PropertyValue>{"Ann", 7}));
        EXPECT_EQ(copy->transform().Position(), (Vector3{1, 2, 3}));
        // The angle has been turned into a quaternion and back, which costs some precision, so it
        // is compared with a tolerance while the position is compared exactly.
        EXPECT_NEAR(copy->transform().EulerAngles().y, 90, 1e-3);
        EXPECT_EQ(copy->gameObject().Get<InstantiateProbe>()->ownerSeenAtCreate, 1);
        EXPECT_EQ(copy->gameObject().Get<InstantiateProbe>()->creator, 1);
        EXPECT_NE(Net(i).GetView(sharedId), nullptr);
    }

    cube->Get<StreamedCounter>()->value = 42;
    ASSERT_TRUE(RunUntil([&] { return Find<StreamedCounter>(2, cubeId)->value == 42; }));

    ASSERT_TRUE(Net(0).LeaveRoom());
    // Everything client 0 owned goes when it leaves, including the child view inside the pair.
    ASSERT_TRUE(RunUntil([&] { return !Net(1).GetView(cubeId) && !Net(2).GetView(cubeId) && !Net(2).GetView(cubeId + 2); }));
    NetView* kept = Net(1).GetView(sharedId);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsMine());  // the room's object passed to the new master
    // A value set on client 1 that shows up on client 2 proves that the new master can also stream
    // the object, not just that it claims to control it.
    kept->gameObject().Get<StreamedCounter>()->value = 5;
    ASSERT_TRUE(RunUntil([&] { return Find<StreamedCounter>(2, sharedId)->value == 5; }));
}

TEST_F(Objects, OnlyTheControllerDestroysAndHandsOver) {
    Start(3);
    GatherInRoom(2);
    GameObject* cube = sim->On(0, [](NetClient& n) { return n.Instantiate("Test/Cube", {}, Quaternion::Identity()); });
    const int id = cube->Get<NetView>()->ViewId();
    ASSERT_TRUE(RunUntil([&] { return Net(1).GetView(id) != nullptr; }));
    // Client 1 only holds a copy, so Destroy refuses and says so through its return value.
    EXPECT_FALSE(sim->On(1, [&](NetClient& n) { return n.Destroy(&Net(1).GetView(id)->gameObject()); }));
    sim->On(1, [&](NetClient&) { Net(1).GetView(id)->TransferOwnership(2); });
    // The attempted transfer is judged by its effect: after half a second the owner's side must
    // still name actor 1.
    Sim().RunFor(0.5);
    EXPECT_EQ(Net(0).GetView(id)->OwnerActorNr(), 1);

    sim->On(0, [&](NetClient&) { cube->Get<NetView>()->TransferOwnership(2); });
    // No simulated time has passed since the transfer, so the giver lets go at once, without
    // waiting for the relay. The receiver gains control only when the message arrives.
    EXPECT_FALSE(cube->Get<NetView>()->IsMine());
    ASSERT_TRUE(RunUntil([&] { return Net(1).GetView(id)->IsMine(); }));
    EXPECT_TRUE(sim->On(1, [&](NetClient& n) { return n.Destroy(&Net(1).GetView(id)->gameObject()); }));
    ASSERT_TRUE(RunUntil([&] { return Net(0).GetView(id) == nullptr; }));

    Connect(2, 3);
    ASSERT_TRUE(Net(2).JoinRandomRoom({{"a", 1}}));
    ASSERT_TRUE(RunUntil([&] { return Net(2).InRoom(); }));
    Sim().RunFor(0.5);
    // A destroyed object must also be gone from what the relay replays to newcomers; the half
    // second before this gives a leftover copy time to appear.
    EXPECT_EQ(Net(2).GetView(id), nullptr);
}

TEST_F(Objects, SceneLoadHoldsMessagesBackUntilTheSceneExists) {
    SceneRegistry::Register("HoldA", [](ClientContext&) { CreateObject("FromA"); });
    SceneRegistry::Register("HoldB", [](ClientContext&) { CreateObject("FromB"); });
    Start(2);
    GatherInRoom(2);
    // On "go", client 1 loads a scene; what arrived after "go" waits for that scene.
    struct Loader : NetCallbacks {
        ClientContext* context = nullptr;
        std::vector<std::string> seenIn;
        void OnRoomPropertiesUpdate(const Properties& changed) override {
            // Noting the active scene beside the key shows in which scene each change was handled.
            for (const auto& [key, value] : changed) seenIn.push_back(key + "@" + context->scenes.ActiveScene());
            // The load starts in the middle of message dispatch, which is the moment from which
            // later messages have to wait.
            if (changed.count("go")) context->Service<NetClient>().LoadLevel("HoldB");
        }
    } loader;
    loader.context = &Sim().Client(1);
    Net(1).AddCallbackTarget(&loader);
    Sim().Client(1).scenes.Load("HoldA");
    // The step lets HoldA become the active scene before any message arrives, so the first entry
    // can read "go@HoldA".
    Sim().Step();
    GameObject* cube = nullptr;
    sim->On(0, [&](NetClient& n) {
        n.CurrentRoom()->SetCustomProperties({{"go", true}});
        n.CurrentRoom()->SetCustomProperties({{"after", 1}});
        cube = n.Instantiate("Test/Cube", {}, Quaternion::Identity());
        // Sending right away keeps the three messages close together, so the second change and the
        // cube follow "go" while the load is still pending.
        n.SendOutgoingCommands();
    });
    const int id = cube->Get<NetView>()->ViewId();
    ASSERT_TRUE(RunUntil([&] { return loader.seenIn.size() == 2; }));
    EXPECT_EQ(loader.seenIn, (std::vector<std::string>{"go@HoldA", "after@HoldB"}));
    ASSERT_TRUE(RunUntil([&] { return Net(1).GetView(id) != nullptr; }));
    Sim().RunFor(0.2);
    EXPECT_NE(Net(1).GetView(id), nullptr);  // built in the new scene, not swept away by the load

    Net(1).SetMessageQueueRunning(false);
    sim->On(0, [](NetClient& n) { n.CurrentRoom()->SetCustomProperties({{"held", 1}}); });
    Sim().RunFor(1);
    EXPECT_EQ(loader.seenIn.size(), 2u);
    Net(1).SetMessageQueueRunning(true);
    // One step is enough, because the change reached the client during the past second and was
    // only waiting in its queue.
    Sim().Step();
    EXPECT_EQ(loader.seenIn.back(), "held@HoldB");
}

}  // namespace
}  // namespace vorrel::net::testing
