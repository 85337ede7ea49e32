// A few clients on the in-process relay, each starting in a bare home scene "Main" that holds
// only the lobby, with empty stand-ins for the scenes of the modes. Every client's connection
// events are recorded with the time they happened.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/game_mode.h"
#include "game/network/lobby_manager.h"
#include "net/client/net_client.h"
#include "net/sim/simulation.h"

namespace Kavo::Game::testing {

struct ConnectionEvent {
    double time;
    std::string what;
};

/// Writes when a client connected, disconnected and joined.
class ConnectionLog : public vorrel::net::NetCallbacks {
public:
    explicit ConnectionLog(const vorrel::net::Simulation& sim) : sim(sim) {}
    std::vector<ConnectionEvent> events;

    int Count(const std::string& what) const;
    /// Time of the n-th (from 0) event of this kind; -1 when there is none.
    double TimeOf(const std::string& what, int n = 0) const;

    void OnConnectedToMaster() override { Add("connected"); }
    void OnDisconnected(vorrel::net::DisconnectCause) override { Add("disconnected"); }
    void OnJoinedRoom() override { Add("joined"); }
    void OnCreatedRoom() override { Add("created"); }

private:
    void Add(std::string what) { events.push_back({sim.Now(), std::move(what)}); }
    const vorrel::net::Simulation& sim;
};

class LobbyScenario : public ::testing::Test {
protected:
    /// Frames of a twentieth of a second keep the 10 and 15 second waits quick to run.
    static constexpr double kFrameTime = 0.05;

    /// Registers "Main" and the stand-in mode scenes, starts `clients` clients in "Main".
    void Start(int clients, vorrel::net::SimulationSettings settings = {});
    void TearDown() override;

    vorrel::net::Simulation& Sim() { return *sim; }
    vorrel::net::NetClient& Net(int i) { return sim->Net(i); }
    ConnectionLog& Log(int i) { return *logs.at(static_cast<size_t>(i)); }
    /// The client's lobby, or null once its home scene is gone.
    NetworkLobby::LobbyManager* Lobby(int i);
    /// Chooses the mode and presses play on the client's lobby.
    void Match(int i, GameMode mode);
    const std::string& SceneOf(int i) { return sim->Client(i).scenes.ActiveScene(); }
    bool RunUntil(const std::function<bool()>& condition, double seconds = 5) { return sim->RunUntil(condition, seconds); }

    std::unique_ptr<vorrel::net::Simulation> sim;
    std::vector<std::unique_ptr<ConnectionLog>> logs;
};

/// Registers an empty scene under each name of the lobby's scene table, except `missing`.
void RegisterStandInModeScenes(const std::vector<std::string>& missing = {});

}  // namespace Kavo::Game::testing
