// Whole Puppets matches of bots on three relay nodes over loopback UDP that share one room
// directory on a Redis server of the test's own. Every bot connects first to the node it is
// given and is moved to the node of its room. The clients run frames of 1/60 s of game time
// as fast as the machine steps them, so a match takes seconds rather than its minute of play.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bots/crew.h"
#include "cluster_nodes.h"
#include "game/core/game_util.h"
#include "game/core/round_state.h"

namespace vorrel::bots {
namespace {

using Clock = std::chrono::steady_clock;
using Kavo::Game::RoundState;
using vorrel::testing::ClusterNodes;

constexpr double kFrame = 1.0 / 60;

/// Bots of one match on the cluster's nodes: bot i connects first to node firstNode(i).
class ClusterBots {
public:
    ClusterBots(ClusterNodes& nodes, int players, int playersPerRoom, const std::function<int(int)>& firstNode)
        : nodes(nodes) {
        Random seeds(7);
        std::vector<ClientContext*> contexts;
        for (int i = 0; i < players; ++i) {
            clients.push_back(std::make_unique<ClientContext>("bot" + std::to_string(i), seeds.Next()));
            net::NetClient& net = clients.back()->Service<net::NetClient>();
            net.settings.connector = nodes.ConnectorTo(firstNode(i));
            net.settings.nodeConnector = net::UdpNodeConnector();
            net.settings.appVersion = GameUtil::GameVersion;
            contexts.push_back(clients.back().get());
        }
        crew = std::make_unique<Crew>(contexts, *KnownModes().Find("puppets"), seeds.Next(), [this] { return gameSeconds; },
                                      SeatOptions{}, playersPerRoom);
    }
    ~ClusterBots() {
        const std::vector<std::string> folders = crew->DataFolders();
        crew.reset();
        clients.clear();
        RemoveFolders(folders);
    }

    /// Plays the match; `afterFrame` runs after every frame of all clients.
    MatchRecord Run(const std::function<void()>& afterFrame = {}) {
        return crew->Run(
            [&] {
                nodes.Service();
                for (auto& client : clients) client->Tick(static_cast<float>(kFrame));
                gameSeconds += kFrame;
                for (int i = 0; i < crew->Size(); ++i)
                    if (net::Room* room = Net(i).CurrentRoom()) rooms[i] = room->Name();
                if (afterFrame) afterFrame();
            },
            300, 7);
    }

    net::NetClient& Net(int i) { return crew->Seat(i).Net(); }
    /// The round state of bot i's room; 0 outside a room.
    int State(int i) {
        net::Room* room = Net(i).CurrentRoom();
        const net::PropertyValue* state = room ? room->Property(KnownModes().Find("puppets")->stateKey) : nullptr;
        return state && state->Is<int>() ? state->As<int>() : 0;
    }
    /// The room each bot was last in.
    std::map<int, std::string> rooms;

private:
    ClusterNodes& nodes;
    std::vector<std::unique_ptr<ClientContext>> clients;
    std::unique_ptr<Crew> crew;
    double gameSeconds = 0;
};

// 48 bots, each connecting first to one of the three nodes in turn, fill two rooms of 24.
TEST(ClusterMatchTest, BotsOnThreeNodesFillRoomsAcrossTheNodesAndEveryBotEndsWithAResult) {
    ClusterNodes nodes(3);
    constexpr int kPlayers = 48, kPerRoom = 24;
    ClusterBots bots(nodes, kPlayers, kPerRoom, [](int i) { return i % 3; });
    const MatchRecord record = bots.Run();
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) EXPECT_NE(client.result, Outcome::None) << client.nickname;

    // Two rooms, each filled from all three nodes.
    std::map<std::string, std::set<int>> firstNodesByRoom;
    for (const auto& [bot, room] : bots.rooms) firstNodesByRoom[room].insert(bot % 3);
    ASSERT_EQ(firstNodesByRoom.size(), 2u);
    std::map<std::string, int> playersByRoom;
    for (const auto& [bot, room] : bots.rooms) ++playersByRoom[room];
    for (const auto& [room, firstNodes] : firstNodesByRoom) {
        EXPECT_EQ(playersByRoom[room], kPerRoom) << room;
        EXPECT_EQ(firstNodes.size(), 3u) << room;
    }
}

TEST(ClusterMatchTest, ANodeKilledMidRoundTakesOnlyItsRoomAndTheOtherRoomFinishesWithResults) {
    ClusterNodes nodes(3);
    // The first room's creator is on node 0, the second's on node 1.
    const int firstNode[] = {0, 1, 2, 1, 2, 0};
    ClusterBots bots(nodes, 6, 3, [&](int i) { return firstNode[i]; });
    const std::string version = GameUtil::GameVersion;
    auto listed = [&](const std::string& room) {
        for (const net::ListedRoom& r : nodes.Directory(2).Rooms(version))
            if (r.name == room) return true;
        return false;
    };
    const int running = static_cast<int>(RoundState::RoundRunning);
    std::string doomed;
    Clock::time_point killedAt, goneAt;
    bool bothRunningAtTheKill = false;
    const MatchRecord record = bots.Run([&] {
        if (doomed.empty() && bots.State(3) == running) {
            bothRunningAtTheKill = bots.State(0) == running;
            doomed = bots.Net(0).CurrentRoom()->Name();
            nodes.Kill(0);
            killedAt = Clock::now();
        } else if (!doomed.empty() && goneAt == Clock::time_point() && !listed(doomed)) {
            goneAt = Clock::now();
        }
        // The dead node's bots notice its silence after a timeout of real time, while frames run
        // far faster than that; until all three have, frames are paced so that the match cannot
        // run out of game time first.
        if (!doomed.empty() && (bots.Net(0).IsConnectedAndReady() || bots.Net(1).IsConnectedAndReady() ||
                                bots.Net(2).IsConnectedAndReady()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(record.completed) << record.failure;
    EXPECT_TRUE(bothRunningAtTheKill);
    // The match may end before the heartbeat expires; the directory is watched on until then.
    const double expiry = ClusterNodes::QuickSettings().heartbeatTtlMs / 1000.0;
    const double interval = static_cast<double>(ClusterNodes::QuickSettings().heartbeatIntervalUs) * 1e-6;
    const auto deadline = killedAt + std::chrono::duration<double>(expiry + interval + 0.5);
    while (goneAt == Clock::time_point() && Clock::now() < deadline) {
        nodes.Service();
        if (!listed(doomed)) goneAt = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(goneAt, Clock::time_point()) << "the dead node's room is still listed";
    EXPECT_GE(std::chrono::duration<double>(goneAt - killedAt).count(), expiry - interval)
        << "a node that says no goodbye is listed until its heartbeat expires";
    for (int i = 0; i < 6; ++i) {
        const ClientRecord& client = record.clients[static_cast<size_t>(i)];
        SCOPED_TRACE(client.nickname);
        EXPECT_EQ(bots.rooms[i] == doomed, i < 3);
        if (i < 3) {
            EXPECT_TRUE(client.disconnected);
            // No round's end: only a player eliminated before the kill saw the fail panel.
            EXPECT_TRUE(client.result == Outcome::None || client.dead);
            EXPECT_FALSE(client.states.back() == static_cast<int>(RoundState::RoundOver));
        } else {
            EXPECT_FALSE(client.disconnected);
            EXPECT_NE(client.result, Outcome::None);
        }
    }
}

}  // namespace
}  // namespace vorrel::bots
