#include "app/commands.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "app/play.h"
#include "app/relay.h"
#include "app/view.h"

namespace vorrel::app {

namespace {

std::atomic<bool> interrupted{false};

// Only stores to an atomic, since little else may be done inside a signal handler.
extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

int RunCommand(const Command& command) {
    if (const auto* relay = std::get_if<RelayOptions>(&command)) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
        return RunRelay(*relay, interrupted, stdout, stderr);
    }
    if (const auto* view = std::get_if<ViewOptions>(&command)) return RunView(*view, stdout, stderr);
    if (const auto* bots = std::get_if<BotsOptions>(&command)) return RunBots(*bots, bots::KnownModes(), stdout, stderr);
    return RunPlay(std::get<PlayOptions>(command), bots::KnownModes(), stdout, stderr);
}

}  // namespace vorrel::app
