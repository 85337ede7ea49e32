#include "bots/match.h"

#include <chrono>
#include <filesystem>
#include <fmt/format.h>

#include "bots/nicknames.h"
#include "engine/core/scene.h"
#include "engine/device/device.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/core/round_state.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace vorrel::bots {

using Client::Net::Extension::PlayerPropertyType;
using Client::Net::Extension::RoomPropertyType;
using Kavo::Game::RoundState;

namespace {

// Seconds a client may take to connect, and a room to fill, before the match is given up.
constexpr double kConnectLimit = 15;
constexpr double kGatherLimit = 30;

// What the lobby does once a client is in its room: tell everyone the nickname and ping, then
// load the mode's scene through the relay client, which holds the room's messages back until
// the scene exists.
class DirectLobby : public net::NetCallbacks {
public:
    DirectLobby(net::NetClient& net, std::string scene) : net(net), scene(std::move(scene)) {
        net.AddCallbackTarget(this);
    }
    void OnJoinedRoom() override {
        net.SetNickName(Kavo::Game::MGUserDataController::GetNickName());
        net.LocalPlayer().SetCustomProperties({{PlayerPropertyType::Ping, net.GetPing()}});
        net.LoadLevel(scene);
    }

private:
    net::NetClient& net;
    std::string scene;
};

int IntProperty(const net::Room& room, std::string_view key, int missing) {
    const net::PropertyValue* value = room.Property(key);
    return value && value->Is<int>() ? value->As<int>() : missing;
}

}  // namespace

struct Match::Lobbies {
    std::vector<std::unique_ptr<DirectLobby>> entries;
};

Match::Match(MatchSettings s) : settings(std::move(s)) {
    net::SimulationSettings sim;
    sim.clients = settings.players;
    sim.seed = settings.seed;
    sim.frameTime = 1.0 / settings.framesPerSecond;
    sim.link.latencyMs = static_cast<float>(settings.latencyMs);
    sim.appVersion = GameUtil::GameVersion;
    sim.namePrefix = "bot";
    simulation = std::make_unique<net::Simulation>(sim);

    lobbies = std::make_unique<Lobbies>();
    Random names(settings.seed);
    const std::vector<std::string> nicknames = MakeNicknames(names, settings.players);
    for (int i = 0; i < settings.players; ++i) {
        ClientContext& client = simulation->Client(i);
        ContextScope scope(client);
        dataFolders.push_back(client.Service<Device>().DataPath());
        // The nickname a person would have typed on the home screen, kept in the player's data.
        Kavo::Game::MGUserDataController::SetNickName(nicknames[static_cast<size_t>(i)]);
        watchers.push_back(std::make_unique<ClientWatcher>(client, *settings.mode, [this] { return simulation->Now(); }));
        lobbies->entries.push_back(std::make_unique<DirectLobby>(simulation->Net(i), settings.mode->scene));
        bots.push_back(std::make_unique<Bot>(client, settings.mode->makeBrain(), client.random.Next()));
    }
}

Match::~Match() {
    bots.clear();
    lobbies.reset();
    watchers.clear();
    simulation.reset();
    RemoveDataFolders();
}

void Match::RemoveDataFolders() {
    std::error_code ignored;
    for (const std::string& folder : dataFolders) std::filesystem::remove_all(folder, ignored);
}

MatchRecord Match::Run(const StepListener& afterStep) {
    const auto wallStart = std::chrono::steady_clock::now();
    MatchRecord record;
    record.mode = settings.mode->name;
    record.seed = settings.seed;
    record.players = settings.players;
    record.completed = Gather(afterStep, record.failure) && Play(afterStep, record.failure);
    record.gameSeconds = simulation->Now();
    record.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    for (const auto& watcher : watchers) record.clients.push_back(watcher->Record());
    return record;
}

bool Match::StepUntil(const std::function<bool()>& done, double limit, const StepListener& afterStep) {
    while (!done()) {
        if (simulation->Now() >= limit) return false;
        simulation->Step();
        if (afterStep) afterStep(*this);
    }
    return true;
}

bool Match::Gather(const StepListener& afterStep, std::string& failure) {
    if (!SceneRegistry::Has(settings.mode->scene)) {
        failure = fmt::format("the scene {} is not built", settings.mode->scene);
        return false;
    }
    const int n = settings.players;
    for (int i = 0; i < n; ++i) simulation->On(i, [](net::NetClient& net) { return net.ConnectUsingSettings(); });
    auto allConnected = [&] {
        for (int i = 0; i < n; ++i)
            if (simulation->Net(i).State() != net::ClientState::ConnectedToMaster) return false;
        return true;
    };
    if (!StepUntil(allConnected, simulation->Now() + kConnectLimit, afterStep)) {
        failure = "the clients could not connect to the relay";
        return false;
    }

    net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoom();
    options.customRoomProperties = {{RoomPropertyType::GameMode, settings.mode->gameMode},
                                    {settings.mode->stateKey, static_cast<int>(RoundState::WaitForPersons)}};
    options.customRoomPropertiesForLobby = {RoomPropertyType::GameMode};
    simulation->On(0, [&](net::NetClient& net) { return net.CreateRoom("", options); });
    const double gatherLimit = simulation->Now() + kGatherLimit;
    if (!StepUntil([&] { return simulation->Net(0).InRoom(); }, gatherLimit, afterStep)) {
        failure = "the first client could not create a room";
        return false;
    }
    const std::string room = simulation->Net(0).CurrentRoom()->Name();
    for (int i = 1; i < n; ++i) simulation->On(i, [&](net::NetClient& net) { return net.JoinRoom(room); });
    auto allIn = [&] {
        for (int i = 0; i < n; ++i)
            if (!simulation->Net(i).InRoom()) return false;
        return true;
    };
    if (!StepUntil(allIn, gatherLimit, afterStep)) {
        failure = fmt::format("not every client got into room {}", room);
        return false;
    }
    return true;
}

bool Match::Play(const StepListener& afterStep, std::string& failure) {
    auto allSawTheEnd = [&] {
        for (const auto& watcher : watchers)
            if (!watcher->SawRoundOver()) return false;
        return true;
    };
    if (!StepUntil(allSawTheEnd, settings.timeLimit, afterStep)) {
        failure = fmt::format("the round did not end within {:.0f} s", settings.timeLimit);
        return false;
    }
    return true;
}

MatchProgress Match::Progress() {
    MatchProgress p;
    p.gameSeconds = simulation->Now();
    p.players = settings.players;
    for (int i = 0; i < settings.players; ++i) {
        net::NetClient& net = simulation->Net(i);
        if (!net.InRoom()) continue;
        ++p.inRoom;
        if (!net.IsMasterClient()) continue;
        const net::Room& room = *net.CurrentRoom();
        p.state = IntProperty(room, settings.mode->stateKey, 0);
        switch (static_cast<RoundState>(p.state)) {
            case RoundState::EnterArenaCountdown: p.countdown = IntProperty(room, RoomPropertyType::EnterArenaCountdown, -1); break;
            case RoundState::RoundStartCountdown: p.countdown = IntProperty(room, RoomPropertyType::RoundStartCountdown, -1); break;
            case RoundState::RoundRunning: p.countdown = IntProperty(room, RoomPropertyType::GameRunningTime, -1); break;
            default: break;
        }
    }
    return p;
}

}  // namespace vorrel::bots
