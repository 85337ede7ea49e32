// `vorrel load --server HOST:PORT --rooms R`: fills R rooms of a relay with clients of the client
// library over UDP, every client streaming a small timestamped update to the others of its room,
// and prints the updates offered and delivered per second and how late they arrived.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/options.h"

namespace vorrel::app {

/// What one run measured, over the seconds it measured.
struct LoadSummary {
    int clients = 0;
    /// Clients that were streaming and had left their room (or lost the relay) by the end.
    int clientsLost = 0;
    double offeredPerSecond = 0;
    double deliveredPerSecond = 0;
    /// Over the whole time the clients streamed: updates sent, and deliveries to the others of
    /// the room (every update once to each other client when nothing is lost).
    uint64_t offered = 0;
    uint64_t delivered = 0;
    uint64_t expected = 0;
    double latencyMedianMs = 0;
    double latencyP99Ms = 0;
};

/// Runs the load and prints its progress each second and a summary; 0 when every client
/// streamed (lost ones are part of the result), 1 when the rooms could not be filled.
int RunLoad(const LoadOptions& options, std::FILE* out, std::FILE* err, LoadSummary* summary = nullptr);

}  // namespace vorrel::app
