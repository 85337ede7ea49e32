/*
 * Puts several simulated clients in one process and gives each a scene of its own. Start has to
 * come first, since it creates the simulation and sizes the manager and round slots. Gather or
 * Join then brings clients into a room, and BuildScene fills one client's slots. From there each
 * ProbeRound notes the states it is told of with that client's clock time, and tests read them
 * back through TimeOf.
 */
#include "room_fixture.h"

#include "room_gathering.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/modes/puppets/puppets_mode.h"

namespace Kavo::Game::testing {

void ProbeRound::OnModeStateChanged(RoundState state) {
    // Read before the base class reacts, so the value is what this client held when it learned of
    // the state.
    if (state == RoundState::RoundRunning) playTimeAtRunning = PuppetsMode::GameRunningTime();
    seen.push_back(state);
    seenAt.push_back(Context().clock.time);
    RoundLifecycle::OnModeStateChanged(state);
}

double ProbeRound::TimeOf(RoundState state) const {
    auto it = std::find(seen.begin(), seen.end(), state);
    // The two vectors grow in step, so an index found in one is valid in the other. A state seen
    // twice gives its earlier time.
    return it == seen.end() ? -1 : seenAt[static_cast<size_t>(it - seen.begin())];
}

void RoomTest::Start(int clients, double frameTime, float latencyMs, float jitterMs) {
    vorrel::net::SimulationSettings settings;
    settings.link.latencyMs = latencyMs;
    settings.link.jitterMs = jitterMs;
    settings.clients = clients;
    settings.frameTime = frameTime;
    settings.appVersion = kVersion;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    for (int i = 0; i < clients; ++i) {
        counters.push_back(std::make_unique<PropertyCounter>());
        // The counter is owned through a pointer, so the registered address stays valid when the
        // vector grows.
        Net(i).AddCallbackTarget(counters.back().get());
        Client(i).log.enabled = true;
        Client(i).log.capture = true;
    }
    managers.assign(static_cast<size_t>(clients), nullptr);
    rounds.assign(static_cast<size_t>(clients), nullptr);
}

void RoomTest::Gather(int count, int mode, int maxPlayers) {
    vorrel::net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{"a", mode}};
    options.customRoomPropertiesForLobby = {"a"};
    ASSERT_TRUE(vorrel::net::testing::GatherInRoom(*sim, count, kVersion, options));
}

void RoomTest::Join(int i) {
    ASSERT_TRUE(On(i, [&] { return Net(i).Connect(kVersion); }));
    ASSERT_TRUE(RunUntil([&] { return Net(i).State() == vorrel::net::ClientState::ConnectedToMaster; }));
    // Client 0 must already be in a room, because the name is taken from there.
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
