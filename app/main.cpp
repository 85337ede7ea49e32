// vorrel: parses the command line and hands the command to its runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/options.h"
#include "scenes/scene_catalog.h"

int main(int argc, char** argv) {
    using namespace vorrel::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The options name the modes whose scenes exist, so the scenes are known first.
    Kavo::Scenes::RegisterScenes();
    ParsedCommandLine parsed = ParseCommandLine(args, vorrel::bots::KnownModes());
    if (!parsed.command) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, parsed.exitCode == 0 ? "%s" : "vorrel: %s\n",
                     parsed.message.c_str());
        return parsed.exitCode;
    }
    return RunCommand(*parsed.command);
}
