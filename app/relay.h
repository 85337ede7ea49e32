// `vorrel relay --port P [--cluster redis://HOST:PORT ...]`: serves the relay over UDP until
// interrupted, alone or as one node of a cluster sharing its room directory in Redis.
#pragma once

#include <atomic>
#include <cstdio>

#include "app/options.h"

namespace vorrel::app {

/// Serves until `stop` becomes true; 0 then, 1 when the port cannot be opened or the cluster's
/// directory cannot be joined.
int RunRelay(const RelayOptions& options, const std::atomic<bool>& stop, std::FILE* out, std::FILE* err);

}  // namespace vorrel::app
