#include "room_fixture.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kavo::Game::testing {

void ProbeRound::OnModeStateChanged(RoundState state) {
    seen.push_back(state);
    seenAt.push_back(Context().clock.time);
    RoundLifecycle::OnModeStateChanged(state);
}

double ProbeRound::TimeOf(RoundState state) const {
    auto it = std::find(seen.begin(), seen.end(), state);
    return it == seen.end() ? -1 : seenAt[static_cast<size_t>(it - seen.begin())];
}

void RoomTest::Start(int clients, double frameTime, float latencyMs) {
    vorrel::net::SimulationSettings settings;
    settings.link.latencyMs = latencyMs;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.appVersion = kVersion;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    for (int i = 0; i < clients; ++i) {
        counters.push_back(std::make_unique<PropertyCounter>());
        Net(i).AddCallbackTarget(counters.back().get());
        Client(i).log.enabled = true;
        Client(i).log.capture = true;
    }
    managers.assign(static_cast<size_t>(clients), nullptr);
    rounds.assign(static_cast<size_t>(clients), nullptr);
}

void RoomTest::Gather(int count, int mode, int maxPlayers) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(On(i, [&] { return Net(i).Connect(kVersion); }));
    ASSERT_TRUE(RunUntil([&] {
        for (int i = 0; i < count; ++i)
            if (Net(i).State() != vorrel::net::ClientState::ConnectedToMaster) return false;
        return true;
    }));
    vorrel::net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{"a", mode}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(On(0, [&] { return Net(0).CreateRoom("", options); }));
    ASSERT_TRUE(RunUntil([&] { return Net(0).InRoom(); }));
    for (int i = 1; i < count; ++i) {
        ASSERT_TRUE(On(i, [&] { return Net(i).JoinRoom(Net(0).CurrentRoom()->Name()); }));
        ASSERT_TRUE(RunUntil([&] { return Net(i).InRoom(); }));
    }
    ASSERT_TRUE(RunUntil([&] {
        for (int i = 0; i < count; ++i)
            if (Net(i).CurrentRoom()->PlayerCount() != count) return false;
        return true;
    }));
}

void RoomTest::Join(int i) {
    ASSERT_TRUE(On(i, [&] { return Net(i).Connect(kVersion); }));
    ASSERT_TRUE(RunUntil([&] { return Net(i).State() == vorrel::net::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(On(i, [&] { return Net(i).JoinRoom(Net(0).CurrentRoom()->Name()); }));
    ASSERT_TRUE(RunUntil([&] { return Net(i).InRoom(); }));
}

void RoomTest::BuildScene(int i, bool withRound, GameMode mode) {
    On(i, [&] {
        managers[static_cast<size_t>(i)] = GameManager::CreateInScene();
        if (withRound) rounds[static_cast<size_t>(i)] = vorrel::CreateObject("Round")->Add<ProbeRound>(mode);
    });
}

GameManager* RoomTest::Manager(int i) { return managers.at(static_cast<size_t>(i)); }
ProbeRound* RoomTest::Round(int i) { return rounds.at(static_cast<size_t>(i)); }

}  // namespace Kavo::Game::testing
