/*
 * Sets up clients whose home scene holds only a lobby, and records their connection events. Start
 * registers the scenes, then creates the simulation, the logs and the first scene load; the
 * helpers after it act on a client with that client current.
 */
#include "lobby_fixture.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace Kavo::Game::testing {

using NetworkLobby::LobbyManager;

int ConnectionLog::Count(const std::string& what) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ConnectionEvent& e) { return e.what == what; }));
}

double ConnectionLog::TimeOf(const std::string& what, int n) const {
    // n goes down only on an event of the right kind, so n = 1 skips the first match and returns
    // the second.
    for (const ConnectionEvent& e : events)
        if (e.what == what && n-- == 0) return e.time;
    return -1;
}

void RegisterStandInModeScenes(const std::vector<std::string>& missing) {
    for (int number = 0; number <= 22; ++number) {
        const char* scene = LobbyManager::SceneNameOf(static_cast<GameMode>(number));
        // Numbers without a scene name are skipped, so gaps in the mode numbering do no harm.
        if (!scene) continue;
        if (std::find(missing.begin(), missing.end(), scene) != missing.end()) continue;
        vorrel::SceneRegistry::Register(scene, [](vorrel::ClientContext&) { vorrel::CreateObject("Ground"); });
    }
}

void LobbyScenario::Start(int clients, vorrel::net::SimulationSettings settings) {
    vorrel::SceneRegistry::Register("Main", [](vorrel::ClientContext&) { vorrel::CreateObject("Lobby")->Add<LobbyManager>(); });
    RegisterStandInModeScenes();
    settings.clients = clients;
    settings.frameTime = kFrameTime;
    sim = std::make_unique<vorrel::net::Simulation>(settings);
    for (int i = 0; i < clients; ++i) {
        // Held by pointer, so the address registered as callback target stays valid while the
        // vector grows.
        logs.push_back(std::make_unique<ConnectionLog>(*sim));
        Net(i).AddCallbackTarget(logs.back().get());
        sim->On(i, [](vorrel::net::NetClient&) { vorrel::ClientContext::Current()->scenes.Load("Main"); });
    }
    // One frame lets "Main" load, so the lobby exists before a test calls Match.
    sim->RunFor(kFrameTime);
}

void LobbyScenario::TearDown() {
    sim.reset();
    // Every client kept its preferences in a folder of this process.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::temp_directory_path(error) / ("vorrel-" + std::to_string(getpid())), error);
}

LobbyManager* LobbyScenario::Lobby(int i) {
    return sim->On(i, [](vorrel::net::NetClient&) { return static_cast<LobbyManager*>(LobbyManager::mInstance); });
}

void LobbyScenario::Match(int i, GameMode mode) {
    sim->On(i, [&](vorrel::net::NetClient&) {
        ASSERT_TRUE(LobbyManager::mInstance);
        LobbyManager::mInstance->OnSetGameMode(mode);
        LobbyManager::mInstance->Match();
    });
}

}  // namespace Kavo::Game::testing
