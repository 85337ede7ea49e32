// Runs a parsed command: what it prints, and its exit status.
#pragma once

#include "app/options.h"

namespace vorrel::app {

/// 0 when the command did what it was asked; otherwise a non-zero status after saying why.
int RunCommand(const Command& command);

}  // namespace vorrel::app
