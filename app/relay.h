// `vorrel relay --port P`: serves the relay over UDP until interrupted.
#pragma once

#include <atomic>
#include <cstdio>

#include "app/options.h"

namespace vorrel::app {

/// Serves until `stop` becomes true; 0 then, 1 when the port cannot be opened.
int RunRelay(const RelayOptions& options, const std::atomic<bool>& stop, std::FILE* out, std::FILE* err);

}  // namespace vorrel::app
