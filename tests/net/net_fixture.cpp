/*
 * Implements the recording, template and start-up helpers of the network tests. Start has to run
 * first, since it creates the simulation and hooks one recorder to each client; GatherInRoom then
 * calls Connect itself before it opens and fills a room. All waiting is done by running simulated
 * time until a condition holds. A failed ASSERT in a helper leaves that helper only, and the
 * calling test goes on.
 */
#include "net_fixture.h"

#include <algorithm>

#include "engine/resources/resources.h"
#include "net/client/transform_sync.h"

namespace vorrel::net::testing {

bool Recorder::Saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

int Recorder::Count(const std::string& prefix) const {
    // Finding the prefix at position 0 means the line starts with it, so Count("left") counts both
    // "left" and "left 2".
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

void Recorder::OnRoomPropertiesUpdate(const Properties& changed) {
    for (const auto& [key, value] : changed) lines.push_back("room " + key + "=" + value.ToString());
}

void Recorder::OnPlayerPropertiesUpdate(Player& p, const Properties& changed) {
    for (const auto& [key, value] : changed)
        lines.push_back("player " + std::to_string(p.ActorNumber()) + " " + key + "=" + value.ToString());
}

void InstantiateProbe::OnCreate() {
    // Reading the owner this early lets a test prove that it was set before the component's
    // OnCreate ran; without a view the field keeps its -1.
    if (auto* view = gameObject().Get<NetView>()) ownerSeenAtCreate = view->OwnerActorNr();
}

void RegisterTestTemplates() {
    Resources::RegisterTemplate("Test/Cube", [](GameObject& o) {
        o.Add<NetView>();
        o.Add<StreamedCounter>();
        o.Add<InstantiateProbe>();
    });
    Resources::RegisterTemplate("Test/Mover", [](GameObject& o) {
        o.Add<NetView>();
        o.Add<NetTransformSync>();
    });
    Resources::RegisterTemplate("Test/Pair", [](GameObject& o) {
        o.Add<NetView>();
        // The child's own view makes one instantiation use two view ids.
        CreateObject("PairChild", &o.transform)->Add<NetView>();
    });
}

void NetTest::Start(int clients, SimulationSettings settings) {
    RegisterTestTemplates();
    settings.clients = clients;
    sim = std::make_unique<Simulation>(settings);
    for (int i = 0; i < clients; ++i) {
        // Clients get a raw pointer to their recorder. Holding each through a unique_ptr keeps its
        // address fixed while the vector grows, and Seen(i) matches client i only if the vector
        // was empty before.
        recorders.push_back(std::make_unique<Recorder>());
        Net(i).AddCallbackTarget(recorders.back().get());
    }
}

void NetTest::Connect(int first, int last, const std::string& version) {
    for (int i = first; i < last; ++i) ASSERT_TRUE(sim->On(i, [&](NetClient& n) { return n.Connect(version); }));
    ASSERT_TRUE(RunUntil([&] {
        for (int i = first; i < last; ++i)
            if (Net(i).State() != ClientState::ConnectedToMaster) return false;
        return true;
    }));
}

void NetTest::GatherInRoom(int count, int mode, int maxPlayers) {
    Connect(0, count);
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{"a", mode}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(Net(0).CreateRoom("", options));
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    // Joining one at a time fixes the actor numbers: client i becomes actor i + 1, which many
    // tests build on.
    for (int i = 1; i < count; ++i) {
        ASSERT_TRUE(Net(i).JoinRandomRoom({{"a", mode}}));
        ASSERT_TRUE(RunUntil([&] { return Net(i).InRoom(); }));
    }
    // A joiner is in the room before the others have heard of it, so this waits until every client
    // counts the same players.
    ASSERT_TRUE(RunUntil([&] {
        for (int i = 0; i < count; ++i)
            if (Net(i).CurrentRoom()->PlayerCount() != count) return false;
        return true;
    }));
}

}  // namespace vorrel::net::testing
