/*
 * Checks the state that clients of one room share: properties, nicknames, the master role, room
 * flags, inactive players and what happens when a link stalls or breaks. Requests go to the relay,
 * and the tests compare what each client then holds or has recorded. Several of them separate what
 * changes locally at once from what waits for the relay or the next frame. Timing tests set the
 * link or the timeout themselves and use simulated time.
 */
#include "net_fixture.h"

#include "engine/core/context_static.h"

namespace vorrel::net::testing {
namespace {

class RoomState : public NetTest {};

TEST_F(RoomState, PropertyChangesReachEveryClientInOneOrder) {
    SimulationSettings settings;
    settings.link = {20, 30, 0};
    Start(3, settings);
    GatherInRoom(3);
    // Two writers race on the same key; every client, writers included, sees one order.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(Net(0).CurrentRoom()->SetCustomProperties({{"k", round * 10}}));
        ASSERT_TRUE(Net(2).CurrentRoom()->SetCustomProperties({{"k", round * 10 + 1}, {"s", "two"}}));
        // One frame is too short for the changes to travel to the relay and back, so writes from
        // several rounds are under way together.
        Sim().Step();
    }
    // Recorders also hold join and entry lines, which differ from client to client, so only the
    // property lines are compared.
    auto changes = [&](int i) {
        std::vector<std::string> out;
        for (const auto& l : Seen(i).lines)
            if (l.rfind("room ", 0) == 0) out.push_back(l);
        return out;
    };
    // Each round adds three lines per client: one for "k" from client 0, then "k" and "s" from
    // client 2. Five rounds give 15.
    ASSERT_TRUE(RunUntil([&] { return changes(0).size() == 15 && changes(1).size() == 15 && changes(2).size() == 15; }));
    EXPECT_EQ(changes(0), changes(1));
    EXPECT_EQ(changes(0), changes(2));
    const PropertyValue* k = Net(1).CurrentRoom()->Property("k");
    ASSERT_NE(k, nullptr);
    // The last round writes 40 and 41. Which of them wins is left open; the clients only have to
    // agree on it.
    EXPECT_EQ(*k, *Net(0).CurrentRoom()->Property("k"));
}

TEST_F(RoomState, PlayerPropertiesAndNicknamesReachEveryone) {
    Start(2);
    sim->On(0, [](NetClient& n) { n.SetNickName("Ann"); });
    ASSERT_TRUE(Net(0).LocalPlayer().SetCustomProperties({{"c", 80}}));  // kept until a room is joined
    GatherInRoom(2);
    // Both the player and the property can be null until the data arrives, so each is tested
    // before it is read.
    ASSERT_TRUE(RunUntil([&] {
        Player* ann = Net(1).CurrentRoom()->GetPlayer(1);
        return ann && ann->Property("c") && ann->Property("c")->As<int>() == 80;
    }));
    EXPECT_EQ(Net(1).CurrentRoom()->GetPlayer(1)->NickName(), "Ann");
    EXPECT_EQ(Net(1).CurrentRoom()->GetPlayer(1)->UserId(), Net(0).LocalPlayer().UserId());
    EXPECT_NE(Net(0).LocalPlayer().UserId(), Net(1).LocalPlayer().UserId());
    Net(1).SetNickName("Bob");
    ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->GetPlayer(2)->NickName() == "Bob"; }));
    // A client writes only its own table.
    EXPECT_FALSE(Net(1).CurrentRoom()->GetPlayer(1)->SetCustomProperties({{"c", 5000}}));
}

TEST_F(RoomState, MasterPassesToLowestActorWhenTheMasterLeaves) {
    Start(3);
    GatherInRoom(3);
    ASSERT_TRUE(Net(0).LeaveRoom());
    // With actor 1 gone, actors 2 and 3 remain, and the role goes to 2.
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient(); }));
    EXPECT_TRUE(Seen(1).Saw("master 2"));
    EXPECT_TRUE(Seen(2).Saw("master 2"));
    EXPECT_TRUE(Seen(2).Saw("left 1"));
    EXPECT_FALSE(Net(2).IsMasterClient());
    // Leaving a room does not end the connection: the client returns to the state in which it can
    // join or create another one.
    ASSERT_TRUE(RunUntil([&] { return Seen(0).Saw("left") && Net(0).State() == ClientState::ConnectedToMaster; }));
}

TEST_F(RoomState, MasterNamesItsSuccessorAndOthersCannot) {
    Start(3);
    GatherInRoom(3);
    // Client 1 is not the master, so the call fails even though it names a player who is in the
    // room.
    EXPECT_FALSE(Net(1).SetMasterClient(*Net(1).CurrentRoom()->GetPlayer(2)));
    ASSERT_TRUE(Net(0).SetMasterClient(*Net(0).CurrentRoom()->GetPlayer(3)));
    ASSERT_TRUE(RunUntil([&] { return Net(2).IsMasterClient(); }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Net(i).CurrentRoom()->MasterClientId(), 3);
    EXPECT_TRUE(Seen(0).Saw("master 3"));
    // The relay's own record is checked as well, so agreement among the clients alone would not be
    // enough.
    EXPECT_EQ(Sim().Relay().MasterOf(kVersion, Net(0).CurrentRoom()->Name()), 3);
}

TEST_F(RoomState, RoomFlagsCloseMatchmaking) {
    Start(3);
    GatherInRoom(2);
    Net(0).CurrentRoom()->SetIsOpen(false);
    // The client that sets the flag sees it at once; the other one sees it only after the relay
    // has passed it on.
    EXPECT_FALSE(Net(0).CurrentRoom()->IsOpen());
    ASSERT_TRUE(RunUntil([&] { return !Net(1).CurrentRoom()->IsOpen(); }));
    Connect(2, 3);
    ASSERT_TRUE(Net(2).JoinRandomRoom({{"a", 1}}));
    // Random matching passes over the closed room and reports that nothing matched, while a join
    // by name finds the room and fails with a different code.
    ASSERT_TRUE(RunUntil([&] { return Seen(2).Saw("random failed 32760"); }));
    ASSERT_TRUE(Net(2).JoinRoom(Net(0).CurrentRoom()->Name()));
    ASSERT_TRUE(RunUntil([&] { return Seen(2).Saw("join failed 32764"); }));
}

TEST_F(RoomState, InactiveLeaverStaysListedUntilItsTimeRunsOut) {
    Start(2);
    Connect(0, 2);
    RoomOptions options;
    options.playerTtlMs = 1000;
    ASSERT_TRUE(Net(0).CreateRoom("ttl", options));
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    ASSERT_TRUE(Net(1).JoinRoom("ttl"));
    ASSERT_TRUE(RunUntil([&] { return Net(1).InRoom(); }));
    // Passing true leaves as an inactive player, so the room keeps the entry for playerTtlMs
    // instead of removing it at once.
    ASSERT_TRUE(Net(0).LeaveRoom(true));
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Saw("left 1"); }));
    Player* gone = Net(1).CurrentRoom()->GetPlayer(1);
    // The others are told that player 1 left although the entry is still in the list, so "left"
    // alone does not mean that GetPlayer returns null.
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->IsInactive());
    // An inactive player does not keep the master role, even while it is still listed.
    EXPECT_TRUE(Net(1).IsMasterClient());
    ASSERT_TRUE(RunUntil([&] { return Net(1).CurrentRoom()->GetPlayer(1) == nullptr; }));
    // Client 0 left after time zero and stays listed for 1000 ms, so the entry cannot be gone
    // before 1.0 s.
    EXPECT_GE(Sim().Now(), 1.0);
}

TEST_F(RoomState, CutLinkTimesOutAndDroppedClientLosesItsConnection) {
    Start(3);
    GatherInRoom(3);
    Sim().Network().SetTimeout(2);
    Sim().Network().Cut(1, true);
    Sim().RunFor(1);
    EXPECT_TRUE(Net(1).InRoom());  // a stall shorter than the timeout is survived
    // One of the two seconds has passed already, so the timeout falls well inside the default wait
    // of five seconds.
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Saw("disconnected Timeout"); }));
    EXPECT_FALSE(Net(1).InRoom());
    ASSERT_TRUE(RunUntil([&] { return Seen(0).Saw("left 2"); }));
    // A dropped client learns of it as ConnectionLost, unlike the cut link, which is noticed only
    // through silence.
    Sim().Network().Drop(2);
    ASSERT_TRUE(RunUntil([&] { return Seen(2).Saw("disconnected ConnectionLost") && Seen(0).Saw("left 3"); }));
    EXPECT_EQ(Net(0).CurrentRoom()->PlayerCount(), 1);
}

TEST_F(RoomState, ShortStallDeliversReliableMessagesAfterwardsInOrder) {
    Start(2);
    GatherInRoom(2);
    Sim().Network().Cut(1, true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Net(0).CurrentRoom()->SetCustomProperties({{"n", i}}));
        Sim().Step();
    }
    Sim().RunFor(0.5);
    // Nothing gets through while the link is cut, so the three changes below must have been kept
    // and sent later.
    EXPECT_EQ(Seen(1).Count("room n="), 0);
    Sim().Network().Cut(1, false);
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Count("room n=") == 3; }));
    // The changes carry 0, 1 and 2 in that order, so ending on 2 shows that the newest was applied
    // last.
    EXPECT_EQ(Net(1).CurrentRoom()->Property("n")->As<int>(), 2);
}

TEST_F(RoomState, DisconnectReachesCallbacksOnNextFrame) {
    Start(1);
    Connect(0, 1);
    Net(0).Disconnect();
    EXPECT_EQ(Net(0).State(), ClientState::Disconnected);
    // The state changes inside the call, but the callback waits for the next step, so user code is
    // not called back from within Disconnect.
    EXPECT_FALSE(Seen(0).Saw("disconnected DisconnectByClientLogic"));
    Sim().Step();
    EXPECT_TRUE(Seen(0).Saw("disconnected DisconnectByClientLogic"));
    ASSERT_TRUE(Net(0).ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return Net(0).State() == ClientState::ConnectedToMaster; }));
    // Count compares the start of the line, so the "disconnected" line in between is not included
    // in the two.
    EXPECT_EQ(Seen(0).Count("connected"), 2);
}

}  // namespace
}  // namespace vorrel::net::testing

namespace vorrel::net::testing {
namespace {

TEST_F(RoomState, PingMeasuresTheRoundTripOfTheLink) {
    SimulationSettings settings;
    settings.link = {40, 0, 0};
    Start(1, settings);
    Connect(0, 1);
    // 80 ms on the wire, plus up to a frame waiting for dispatch at each end.
    EXPECT_GE(Net(0).GetPing(), 80);
    // Two frames of 17 ms on top of the wire time allow at most 114 ms.
    EXPECT_LE(Net(0).GetPing(), 80 + 2 * 17);
    EXPECT_NEAR(Net(0).ServerTime(), Sim().Now(), 0.05);
}

}  // namespace
}  // namespace vorrel::net::testing
