/*
 * Builds a simulation and a crew of bots over its clients, then lets the crew's run loop drive the
 * simulation one step at a time through a callback.
 */
#include "bots/match.h"

#include "game/core/game_util.h"

namespace vorrel::bots {

Match::Match(MatchSettings s) : settings(std::move(s)) {
    net::SimulationSettings sim;
    sim.clients = settings.players;
    sim.seed = settings.seed;
    sim.frameTime = 1.0 / settings.framesPerSecond;
    sim.link.latencyMs = static_cast<float>(settings.latencyMs);
    sim.appVersion = GameUtil::GameVersion;
    sim.namePrefix = "bot";
    sim.threads = settings.threads;
    simulation = std::make_unique<net::Simulation>(sim);
    std::vector<ClientContext*> clients;
    for (int i = 0; i < settings.players; ++i) clients.push_back(&simulation->Client(i));
    // The settings must name a mode by now, as the pointer is null by default and is dereferenced
    // here.
    crew = std::make_unique<Crew>(clients, *settings.mode, settings.seed, [this] { return simulation->Now(); },
                                  SeatOptions{settings.skillLevel, settings.knockoutModes});
}

Match::~Match() {
    // Copied out while the crew still exists. The crew then goes before the simulation, whose
    // clients and clock it was given.
    const std::vector<std::string> folders = crew->DataFolders();
    crew.reset();
    simulation.reset();
    RemoveFolders(folders);
}

MatchRecord Match::Run(const StepListener& afterStep) {
    return crew->Run(
        [&] {
            simulation->Step();
            if (afterStep) afterStep(*this);
        },
        settings.timeLimit, settings.seed);
}

}  // namespace vorrel::bots
