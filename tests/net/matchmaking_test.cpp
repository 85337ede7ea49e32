/*
 * Checks how clients find, create and fail to enter rooms: actor numbering, property filters,
 * version separation and room names. Each test connects clients through the fixture, issues one
 * request at a time and runs the simulation until the room state or a recorded callback line shows
 * the answer. Failures arrive as callbacks with a code, while the client stays connected and can
 * make another request.
 */
#include "net_fixture.h"

namespace vorrel::net::testing {
namespace {

class Matchmaking : public NetTest {};

TEST_F(Matchmaking, CreatorIsActorOneAndMasterAndJoinersCountUp) {
    Start(3);
    GatherInRoom(3);
    for (int i = 0; i < 3; ++i) {
        // GatherInRoom lets clients in one after another, so client i holds actor number i + 1 and
        // client 0, the creator, is master.
        EXPECT_EQ(Net(i).LocalPlayer().ActorNumber(), i + 1);
        EXPECT_EQ(Net(i).CurrentRoom()->MasterClientId(), 1);
        EXPECT_EQ(Net(i).IsMasterClient(), i == 0);
    }
    EXPECT_TRUE(Seen(0).Saw("created"));
    EXPECT_FALSE(Seen(1).Saw("created"));
    EXPECT_TRUE(Seen(0).Saw("entered 2"));
    EXPECT_TRUE(Seen(0).Saw("entered 3"));
    EXPECT_TRUE(Seen(1).Saw("entered 3"));
    // Client 2 came last: neither its own arrival nor the players it found in the room are
    // reported to it as entered.
    EXPECT_EQ(Seen(2).Count("entered"), 0);
}

TEST_F(Matchmaking, RandomJoinMatchesOnlyListedPropertiesOfOpenRoomsWithRoom) {
    Start(6);
    Connect(0, 6);
    struct RoomCase {
        int mode;
        bool listed;
        bool open;
        int maxPlayers;
    };
    // Client 4 ends up in the only room that is listed, open, has room and plays mode 3.
    const RoomCase rooms[] = {{3, false, true, 0}, {3, true, false, 0}, {3, true, true, 1}, {3, true, true, 4}};
    // Each of the first three rooms fails on one point: room 0 has the property but does not list
    // it, room 1 is closed, and room 2 is already full with its creator. A maxPlayers of 0 sets no
    // limit.
    for (int i = 0; i < 4; ++i) {
        RoomOptions options;
        options.customRoomProperties = {{"a", rooms[i].mode}};
        if (rooms[i].listed) options.customRoomPropertiesForLobby = {"a"};
        options.isOpen = rooms[i].open;
        options.maxPlayers = rooms[i].maxPlayers;
        ASSERT_TRUE(Net(i).CreateRoom("", options));
    }
    ASSERT_TRUE(RunUntil([&] { return Net(3).InRoom(); }));
    ASSERT_TRUE(Net(4).JoinRandomRoom({{"a", 3}}));
    ASSERT_TRUE(RunUntil([&] { return Net(4).InRoom(); }));
    EXPECT_EQ(Net(4).CurrentRoom()->Name(), Net(3).CurrentRoom()->Name());

    ASSERT_TRUE(Net(5).JoinRandomRoom({{"a", 7}}));
    // The wait takes any failure code, so a wrong code shows up in the exact check below instead
    // of as a timeout.
    ASSERT_TRUE(RunUntil([&] { return Seen(5).Count("random failed") == 1; }));
    EXPECT_TRUE(Seen(5).Saw("random failed 32760"));
    EXPECT_EQ(Net(5).State(), ClientState::ConnectedToMaster);
}

TEST_F(Matchmaking, VersionPoolsNeverMeet) {
    Start(2);
    Connect(0, 1, "VersionA");
    Connect(1, 2, "VersionB");
    RoomOptions options;
    options.customRoomProperties = {{"a", 22}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(Net(0).CreateRoom("", options));
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    // The filter equals the listed property of the open room, which leaves the version as the only
    // reason for finding nothing.
    ASSERT_TRUE(Net(1).JoinRandomRoom({{"a", 22}}));
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Count("random failed") == 1; }));
    // Knowing the exact name does not help either, because names too are looked up among the rooms
    // of the caller's own version.
    ASSERT_TRUE(Net(1).JoinRoom(Net(0).CurrentRoom()->Name()));
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Count("join failed") == 1; }));
    EXPECT_TRUE(Seen(1).Saw("join failed 32758"));
}

TEST_F(Matchmaking, TakenNameFailsCreateAndServerNamesUnnamedRooms) {
    Start(3);
    Connect(0, 3);
    ASSERT_TRUE(Net(0).CreateRoom("arena", {}));
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    ASSERT_TRUE(Net(1).CreateRoom("arena", {}));
    ASSERT_TRUE(RunUntil([&] { return Seen(1).Count("create failed") == 1; }));
    EXPECT_TRUE(Seen(1).Saw("create failed 32766"));
    // The refused create leaves client 1 free to try again. With an empty name the relay picks
    // one, and it has to differ for each room.
    ASSERT_TRUE(Net(1).CreateRoom("", {}));
    ASSERT_TRUE(Net(2).CreateRoom("", {}));
    ASSERT_TRUE(RunUntil([&] { return Net(1).InRoom() && Net(2).InRoom(); }));
    EXPECT_FALSE(Net(1).CurrentRoom()->Name().empty());
    EXPECT_NE(Net(1).CurrentRoom()->Name(), Net(2).CurrentRoom()->Name());
    EXPECT_NE(Net(1).CurrentRoom()->Name(), "arena");
}

}  // namespace
}  // namespace vorrel::net::testing
