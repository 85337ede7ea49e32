// `vorrel play` (a whole match of bots on the embedded relay) and `vorrel bots` (bot clients
// against a relay over UDP): progress while they run, then the results table and, when asked,
// the JSON report.
#pragma once

#include <cstdio>

#include "app/options.h"

namespace vorrel::app {

/// Progress and results go to `out`, failures to `err`. 0 when the match was played to its end
/// and the report (if any) written; 1 after saying why not.
int RunPlay(const PlayOptions& options, const bots::ModeTable& modes, std::FILE* out, std::FILE* err);
int RunBots(const BotsOptions& options, const bots::ModeTable& modes, std::FILE* out, std::FILE* err);

}  // namespace vorrel::app
