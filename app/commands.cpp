#include "app/commands.h"

#include <cstdio>

#include "app/play.h"

namespace vorrel::app {

namespace {

int Unavailable(const char* what) {
    std::fprintf(stderr, "vorrel: %s is not part of this build yet\n", what);
    return 1;
}

}  // namespace

int RunCommand(const Command& command) {
    if (std::holds_alternative<RelayOptions>(command)) return Unavailable("the UDP relay");
    if (std::holds_alternative<BotsOptions>(command)) return Unavailable("the UDP bot client");
    return RunPlay(std::get<PlayOptions>(command), bots::KnownModes(), stdout, stderr);
}

}  // namespace vorrel::app
