// Relay nodes sharing one room directory on a Redis server of the test's own: matchmaking
// across nodes, clients moving to the node of their room, races between nodes, a node that
// dies and a directory that goes away and comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "cluster_nodes.h"
#include "net_fixture.h"

namespace vorrel::net::testing {
namespace {

using Clock = std::chrono::steady_clock;
using vorrel::testing::ClusterNodes;

// Shared by the clients and the direct directory calls, so that both look at the same set of
// rooms.
constexpr const char* kVersion = "Cluster_1";

// Starts with one player, as if the creator already sat in the room: a listing for two has a
// single seat left.
RoomListing NewListing(const std::string& name, int maxPlayers, Properties listed = {}) {
    RoomListing room;
    room.version = kVersion;
    room.name = name;
    room.maxPlayers = maxPlayers;
    room.players = 1;
    room.listed = std::move(listed);
    return room;
}

RoomOptions ModeRoom(int mode, int maxPlayers) {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{"a", mode}};
    // The mode is also named among the lobby's properties, because the random joins in these tests
    // filter on it.
    options.customRoomPropertiesForLobby = {"a"};
    return options;
}

/// Relay clients of the cluster's nodes, each connected first to the node it is given, all
/// serviced with the nodes from one loop in real time.
class ClusterTest : public ::testing::Test {
protected:
    explicit ClusterTest(int nodes = 3) : cluster(nodes) {}

    // Returns once the client is connected to its node. Clients are numbered in the order of these
    // calls, and tests take contexts.size() beforehand to learn the coming number. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    NetClient& Add(int node) {
        contexts.push_back(std::make_unique<ClientContext>("c" + std::to_string(contexts.size()), contexts.size() + 1));
        recorders.push_back(std::make_unique<Recorder>());
        NetClient& net = contexts.back()->Service<NetClient>();
        net.settings.connector = cluster.ConnectorTo(node);
        net.settings.nodeConnector = UdpNodeConnector();
        net.settings.appVersion = kVersion;
        // Registered before connecting, so that the recorder also catches the "connected"
        // callback.
        net.AddCallbackTarget(recorders.back().get());
        EXPECT_TRUE(net.ConnectUsingSettings());
        EXPECT_TRUE(RunUntil([&net] { return net.State() == ClientState::ConnectedToMaster; }));
        return net;
    }
    NetClient& Net(size_t i) { return contexts.at(i)->Service<NetClient>(); }
    Recorder& Seen(size_t i) { return *recorders.at(i); }
    /// The room a client is in, as the directory lists it (players -1 when it is not listed).
    ListedRoom Listed(int askingNode, const std::string& room) {
        // The question goes to the directory of a chosen node, which lets a test check what nodes
        // other than the host see.
        for (const ListedRoom& listed : cluster.Directory(askingNode).Rooms(kVersion))
            if (listed.name == room) return listed;
        return {room, "", -1};
    }

    // Tests the condition before the first step and once more after the deadline, so a condition
    // that already holds costs no time and one met by the last step still counts.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 10) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // Nodes and clients advance on this one thread, so a wait that does not go through here would
    // stall both sides.
    void Step() {
        cluster.Service();
        for (auto& context : contexts) context->Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A request refused on the spot fails at once instead of waiting for the deadline.
    bool Joins(size_t i, const std::function<bool(NetClient&)>& request) {
        return request(Net(i)) && RunUntil([&] { return Net(i).InRoom(); });
    }
    // Besides the callback, the client must be back in the connected state, which is what lets a
    // test send its next request straight away.
    bool Fails(size_t i, const std::string& line) {
        return RunUntil([&] { return Seen(i).Saw(line); }) && Net(i).State() == ClientState::ConnectedToMaster;
    }

    // Declared first, so the nodes exist before the clients and outlive them.
    ClusterNodes cluster;
    std::vector<std::unique_ptr<ClientContext>> contexts;
    std::vector<std::unique_ptr<Recorder>> recorders;
};

TEST_F(ClusterTest, ARandomJoinMovesToTheRoomsNodeUnderTheSameCallbacks) {
    Add(0);
    ASSERT_TRUE(Joins(0, [](NetClient& n) { return n.CreateRoom("", ModeRoom(1, 3)); }));
    const std::string room = Net(0).CurrentRoom()->Name();
    for (int node : {1, 2}) {
        const size_t i = contexts.size();
        Add(node);
        ASSERT_TRUE(Joins(i, [](NetClient& n) { return n.JoinRandomRoom({{"a", 1}}); }));
        EXPECT_EQ(Net(i).CurrentRoom()->Name(), room);
        // The move to node 0 is invisible: one connection, one join.
        EXPECT_EQ(Seen(i).lines, (std::vector<std::string>{"connected", "joined"}));
    }
    ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->PlayerCount() == 3; }));
    // The change comes from the client that first connected to node 2 and is awaited at the one on
    // node 0, which shows that they share one live room.
    ASSERT_TRUE(Net(2).CurrentRoom()->SetCustomProperties({{"v", 7}}));
    ASSERT_TRUE(RunUntil([&] {
        const PropertyValue* seen = Net(0).CurrentRoom()->Property("v");
        return seen && seen->As<int>() == 7;
    }));
    // Node 2 is asked although node 0 hosts the room, so the count and the host's name must have
    // come through the shared directory.
    EXPECT_EQ(Listed(2, room).players, 3);
    EXPECT_EQ(Listed(2, room).node, cluster.NodeName(0));

    // The room is full: a fourth player on any node finds no room.
    Add(1);
    ASSERT_TRUE(Net(3).JoinRandomRoom({{"a", 1}}));
    EXPECT_TRUE(Fails(3, "random failed 32760"));
}

TEST_F(ClusterTest, MatchmakingChoosesNoRoomThatIsFullClosedHiddenOrOfAnotherMode) {
    struct Unfit {
        const char* why;
        std::function<void(NetClient&)> make;
    };
    // Position in this table equals client number. The closed and the hidden room start as
    // ordinary ones; their flags are changed below, once their creators are inside.
    const Unfit unfit[] = {
        {"full", [](NetClient& n) { n.CreateRoom("", ModeRoom(1, 1)); }},
        {"closed", [](NetClient& n) { n.CreateRoom("", ModeRoom(1, 8)); }},
        {"hidden", [](NetClient& n) { n.CreateRoom("", ModeRoom(1, 8)); }},
        {"another mode", [](NetClient& n) { n.CreateRoom("", ModeRoom(2, 8)); }},
    };
    for (const Unfit& u : unfit) {
        const size_t i = contexts.size();
        Add(0);
        u.make(Net(i));
        ASSERT_TRUE(RunUntil([&] { return Net(i).InRoom(); })) << u.why;
    }
    Net(1).CurrentRoom()->SetIsOpen(false);
    Net(2).CurrentRoom()->SetIsVisible(false);
    // Waits until node 1 sees both changes, because the join below is sent through that node and
    // could otherwise still find the rooms fit.
    ASSERT_TRUE(RunUntil([&] { return !Listed(1, Net(1).CurrentRoom()->Name()).open; }));
    ASSERT_TRUE(RunUntil([&] { return !Listed(1, Net(2).CurrentRoom()->Name()).visible; }));

    Add(1);
    ASSERT_TRUE(Net(4).JoinRandomRoom({{"a", 1}}));
    EXPECT_TRUE(Fails(4, "random failed 32760"));
    // By name, a closed room and a full one are refused as they are.
    ASSERT_TRUE(Net(4).JoinRoom(Net(1).CurrentRoom()->Name()));
    // Room 1 is the closed one and room 0 the full one, and each refusal has its own code.
    EXPECT_TRUE(Fails(4, "join failed 32764"));
    ASSERT_TRUE(Net(4).JoinRoom(Net(0).CurrentRoom()->Name()));
    EXPECT_TRUE(Fails(4, "join failed 32765"));
}

TEST_F(ClusterTest, TwoNodesRacingForTheLastSeatNeverBothGetIt) {
    // The race calls the directories directly, without clients, so that nothing but the directory
    // decides who wins.
    net::RedisDirectory& host = cluster.Directory(0);
    constexpr int kRounds = 200;
    // Each round: a room of two with one player, whose last seat both racers want at once.
    for (int round = 0; round < kRounds; ++round)
        ASSERT_EQ(host.Create(NewListing("r" + std::to_string(round), 2, {{"round", round}})), SeatStatus::Done);
    std::barrier start(2);
    // Each thread writes to its own list, sized in advance, so no lock is needed; the lists are
    // read after both threads have joined.
    std::vector<std::string> tickets[2] = {std::vector<std::string>(kRounds), std::vector<std::string>(kRounds)};
    auto race = [&](net::RedisDirectory& node, std::vector<std::string>& won) {
        for (int round = 0; round < kRounds; ++round) {
            // Releases both threads together at the start of a round, which keeps them asking for
            // the same seat.
            start.arrive_and_wait();
            const Seat seat = node.JoinRandom(kVersion, {{"round", round}}, 0);
            // The rooms were created through node 0, so a racer that wins on node 1 or 2 is told
            // Elsewhere and gets a ticket. The loser's entry stays empty.
            if (seat.status == SeatStatus::Elsewhere) won[static_cast<size_t>(round)] = seat.ticket;
        }
    };
    std::thread a(race, std::ref(cluster.Directory(1)), std::ref(tickets[0]));
    std::thread b(race, std::ref(cluster.Directory(2)), std::ref(tickets[1]));
    a.join();
    b.join();
    for (size_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NE(tickets[0][round].empty(), tickets[1][round].empty()) << "exactly one racer gets the seat";
        const std::string& ticket = tickets[0][round].empty() ? tickets[1][round] : tickets[0][round];
        // The host must accept the winner's ticket, as it would when a client arrives after being
        // moved.
        EXPECT_EQ(host.ClaimSeat(kVersion, "r" + std::to_string(round), ticket), SeatStatus::Done);
    }
    // One player from the listing plus one winner makes two; a count of three would mean a seat
    // given twice.
    for (const ListedRoom& room : host.Rooms(kVersion)) EXPECT_EQ(room.players, 2) << room.name;
}

TEST_F(ClusterTest, OneNameAskedOfTwoNodesAtOnceIsCreatedOnceAndTheOtherGets32766) {
    constexpr int kRounds = 200;
    std::barrier start(2);
    // Both threads count into the same entry, hence the atomics. A name created twice would leave
    // 2 and one lost by both would leave 0.
    std::atomic<int> created[kRounds] = {};
    auto race = [&](net::RedisDirectory& node) {
        for (int round = 0; round < kRounds; ++round) {
            start.arrive_and_wait();
            if (node.Create(NewListing("arena" + std::to_string(round), 8)) == SeatStatus::Done) ++created[round];
        }
    };
    std::thread a(race, std::ref(cluster.Directory(1)));
    std::thread b(race, std::ref(cluster.Directory(2)));
    a.join();
    b.join();
    EXPECT_TRUE(std::all_of(std::begin(created), std::end(created), [](int n) { return n == 1; }));

    // Through the relays: the second creator hears that the name is taken, and can join it.
    Add(0);
    Add(1);
    ASSERT_TRUE(Joins(0, [](NetClient& n) { return n.CreateRoom("hall", ModeRoom(1, 8)); }));
    ASSERT_TRUE(Net(1).CreateRoom("hall", ModeRoom(1, 8)));
    EXPECT_TRUE(Fails(1, "create failed 32766"));
    ASSERT_TRUE(Joins(1, [](NetClient& n) { return n.JoinRoom("hall"); }));
    EXPECT_EQ(Net(1).CurrentRoom()->PlayerCount(), 2);

    // Names that look like pieces of the directory's keys are names like any other.
    for (const char* name : {"hall:seats", "x:room:hall", "hall:seats:hall"}) {
        // The creator is on node 2 and the joiner on node 0, so the name has to survive the way
        // through the directory and back.
        const size_t creator = contexts.size();
        Add(2);
        ASSERT_TRUE(Joins(creator, [&](NetClient& n) { return n.CreateRoom(name, ModeRoom(1, 2)); })) << name;
        const size_t joiner = contexts.size();
        Add(0);
        ASSERT_TRUE(Joins(joiner, [&](NetClient& n) { return n.JoinRoom(name); })) << name;
    }
    EXPECT_TRUE(cluster.Directory(2).Available());
    // The two original players of "hall" must still be counted correctly after rooms with similar
    // names were filled.
    EXPECT_EQ(Listed(2, "hall").players, 2);
    EXPECT_EQ(Listed(2, "hall:seats").players, 2);
}

TEST_F(ClusterTest, ADeadNodesRoomsLeaveTheDirectoryWhenItsHeartbeatExpires) {
    Add(0);
    Add(1);
    ASSERT_TRUE(Joins(0, [](NetClient& n) { return n.CreateRoom("", ModeRoom(1, 8)); }));
    ASSERT_TRUE(Joins(1, [](NetClient& n) { return n.CreateRoom("", ModeRoom(1, 8)); }));
    const std::string doomed = Net(0).CurrentRoom()->Name();
    const std::string survivor = Net(1).CurrentRoom()->Name();

    cluster.Kill(0);
    const auto killed = Clock::now();
    EXPECT_EQ(Listed(1, doomed).players, 1) << "a node that says no goodbye is listed until its heartbeat expires";
    // The settings give the lifetime in milliseconds and the interval in microseconds; both become
    // seconds here.
    const double expiry = ClusterNodes::QuickSettings().heartbeatTtlMs / 1000.0;
    const double interval = static_cast<double>(ClusterNodes::QuickSettings().heartbeatIntervalUs) * 1e-6;
    ASSERT_TRUE(RunUntil([&] { return Listed(1, doomed).players < 0; }, expiry + interval + 0.5));
    // Gone no sooner than the last heartbeat's expiry.
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - killed).count(), expiry - interval);
    EXPECT_EQ(Listed(2, survivor).players, 1);
    // The client of the dead node gets no farewell either and has to find out by timeout.
    EXPECT_TRUE(RunUntil([&] { return !Net(0).IsConnected(); }));
    EXPECT_TRUE(Seen(0).Saw("disconnected Timeout"));

    // Matchmaking now chooses the room that is left.
    Add(2);
    ASSERT_TRUE(Joins(2, [](NetClient& n) { return n.JoinRandomRoom({{"a", 1}}); }));
    EXPECT_EQ(Net(2).CurrentRoom()->Name(), survivor);
}

TEST_F(ClusterTest, NodesKeepTheirRoomsWhileRedisIsDownAndListThemAgainWhenItReturns) {
    Add(0);
    Add(1);
    ASSERT_TRUE(Joins(0, [](NetClient& n) { return n.CreateRoom("", ModeRoom(1, 8)); }));
    ASSERT_TRUE(Joins(1, [](NetClient& n) { return n.JoinRandomRoom({{"a", 1}}); }));
    const std::string room = Net(0).CurrentRoom()->Name();

    cluster.Redis().Stop();
    // Connecting to a node works without Redis; the requests that need the directory are the ones
    // that fail.
    Add(2);
    ASSERT_TRUE(Net(2).JoinRandomRoom({{"a", 1}}));
    EXPECT_TRUE(Fails(2, "random failed " + std::to_string(ErrorCode::DirectoryUnavailable)));
    ASSERT_TRUE(Net(2).CreateRoom("", ModeRoom(1, 8)));
    EXPECT_TRUE(Fails(2, "create failed " + std::to_string(ErrorCode::DirectoryUnavailable)));
    EXPECT_TRUE(std::any_of(cluster.Reports().begin(), cluster.Reports().end(),
                            [](const std::string& line) { return line.find("lost redis") != std::string::npos; }));
    // The room plays on, and a player leaves it meanwhile.
    ASSERT_TRUE(Net(1).CurrentRoom()->SetCustomProperties({{"v", 3}}));
    ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->Property("v") != nullptr; }));
    // Redis is still down, so the directory cannot learn of this departure now; it is what makes
    // the later count of 1 meaningful.
    ASSERT_TRUE(Net(1).LeaveRoom());
    ASSERT_TRUE(RunUntil([&] { return Net(0).CurrentRoom()->PlayerCount() == 1; }));

    // Redis comes back empty; the node lists its room again as it is now.
    ASSERT_TRUE(cluster.Redis().Start());
    // Two players were in the room before the outage, so a count of 1 shows that the node lists
    // the present state and not the old one.
    ASSERT_TRUE(RunUntil([&] { return Listed(2, room).players == 1; }));
    ASSERT_TRUE(Joins(2, [](NetClient& n) { return n.JoinRandomRoom({{"a", 1}}); }));
    EXPECT_EQ(Net(2).CurrentRoom()->Name(), room);
    // The player who stayed and the newcomer from node 2, which shows that the relisted room can
    // be joined.
    EXPECT_EQ(Net(0).CurrentRoom()->PlayerCount(), 2);
}

}  // namespace
}  // namespace vorrel::net::testing
