// What scenario tests of a mode scene ask of the clients of a simulation: each client's own
// character, one client's copy of another's, and the clients gone with their folders at the end.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/device.h"
#include "game/character/character.h"
#include "game/core/game_manager.h"
#include "net/sim/simulation.h"

namespace Kavo::Scenes::testing {

/// Client `index`'s own character, once its scene has made it.
inline Game::Character* LocalCharacterOf(vorrel::net::Simulation& sim, int index) {
    vorrel::ContextScope scope(sim.Client(index));
    return Game::GameManager::Instance ? Game::GameManager::Instance->localCharacter : nullptr;
}

/// Client `viewer`'s copy of client `owner`'s character, or null.
inline Game::Character* CopyOfPlayer(vorrel::net::Simulation& sim, int viewer, int owner) {
    const int actor = sim.Net(owner).LocalPlayer().ActorNumber();
    vorrel::ContextScope scope(sim.Client(viewer));
    for (Game::Character* character : *Game::Character::Characters)
        if (character->ID() == actor) return character;
    return nullptr;
}

/// Ends the clients and removes the folders their data went to.
inline void RemoveClients(std::unique_ptr<vorrel::net::Simulation>& sim) {
    if (!sim) return;
    std::vector<std::string> folders;
    for (int i = 0; i < sim->ClientCount(); ++i) folders.push_back(sim->Client(i).Service<vorrel::Device>().DataPath());
    sim.reset();
    std::error_code error;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, error);
}

}  // namespace Kavo::Scenes::testing
