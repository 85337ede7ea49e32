// The command line of `vorrel`: five commands and their options, checked in full before
// anything runs. A bad command line gives one line of error and exit status 2.
//
//     vorrel play --mode puppets --players 24 [--seed S] [--latency-ms L] [--jitter-ms J] [--loss RATE]
//                 [--realtime] [--report FILE] [--knockout-modes 1_1_1] [--ad-fill RATE] [--ad-failure RATE]
//                 [--replay FILE] [--view FILE] [--threads N]
//     vorrel relay --port P [--max-peers N] [--max-peers-per-address N]
//                  [--cluster redis://HOST:PORT [--advertise HOST:PORT] [--node-name NAME]]
//     vorrel bots --server HOST:PORT --mode puppets --players N [--seed S] [--report FILE] [--replay FILE]
//     vorrel load --server HOST:PORT --rooms R [--clients-per-room C] [--rate HZ] [--seconds S] [--threads T]
//     vorrel view FILE -o OUT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bots/modes.h"

namespace vorrel::app {

/// A whole match of bots on a relay inside this process.
struct PlayOptions {
    std::string mode;
    int players = 0;
    uint64_t seed = 1;
    /// One-way delay of every link of the embedded relay, in milliseconds, the most that is added
    /// to it at random, and the share of packets lost (reliable ones are sent again).
    int latencyMs = 0;
    int jitterMs = 0;
    double loss = 0;
    /// Step the clients no faster than the wall clock.
    bool realtime = false;
    /// Where to write the JSON report; empty: no report.
    std::string reportPath;
    /// The tournament room's modes by number, joined by "_"; empty: the lobby draws them.
    std::string knockoutModes;
    /// Shares (0 to 1) of advert requests that get an advert and that fail with an error, for
    /// every client; unset: the advert stand-in's defaults.
    std::optional<float> adFill;
    std::optional<float> adFailure;
    /// Where to write the match's replay, and the page that plays it; empty: none.
    std::string replayPath;
    std::string viewPath;
    /// Threads that step the clients; the report is the same for any number.
    int threads = 1;
};

/// A relay serving UDP clients.
struct RelayOptions {
    int port = 0;
    /// Unset: the UDP transport's defaults.
    std::optional<int> maxPeers;
    std::optional<int> maxPeersPerAddress;
    /// Unset: the relay's default.
    std::optional<int> staleUpdateMs;
    /// Set: the relay is a node of the cluster whose room directory is this Redis server.
    std::optional<std::pair<std::string, uint16_t>> cluster;
    /// Where clients reach this node (HOST:PORT); empty: this machine's host name and the port.
    std::string advertise;
    /// The node's name in the cluster; empty: the advertised address.
    std::string nodeName;
};

/// Bot clients in this process, against a relay elsewhere.
struct BotsOptions {
    std::string host;
    int port = 0;
    std::string mode;
    int players = 0;
    uint64_t seed = 1;
    std::string reportPath;
    std::string replayPath;
};

/// Rooms of clients in this process streaming timestamped updates through a relay elsewhere.
struct LoadOptions {
    std::string host;
    int port = 0;
    int rooms = 0;
    int clientsPerRoom = 24;
    /// Updates each client streams per second.
    int rate = 30;
    /// Seconds measured once every client streams.
    int seconds = 10;
    /// Threads the clients are spread over.
    int threads = 8;
};

/// A replay file turned into a page that plays it.
struct ViewOptions {
    std::string replayPath;
    std::string pagePath;
};

using Command = std::variant<PlayOptions, RelayOptions, BotsOptions, LoadOptions, ViewOptions>;

constexpr int kExitBadOptions = 2;
/// Longest delay --latency-ms (and --jitter-ms) takes; longer makes no playable round.
constexpr int kMaxLatencyMs = 2000;
/// Most threads --threads takes.
constexpr int kMaxThreads = 256;
/// Modes a tournament chains, as --knockout-modes lists them.
constexpr int kKnockoutRounds = 3;
/// The most connections --max-peers lets one relay hold.
constexpr int kMaxRelayPeers = 100'000;
/// The longest --stale-update-ms: past a few seconds an update is no use to anyone.
constexpr int kMaxStaleUpdateMs = 10'000;
/// Bounds of `vorrel load`: every client is a socket of this process; a client streams well
/// under the relay's per-peer message budget; an update's timestamp counts microseconds of the
/// run in 31 bits, which a run of the longest measurement and its setup stays within.
constexpr int kMaxLoadClients = 20'000;
constexpr int kMaxLoadClientsPerRoom = 64;
constexpr int kMaxLoadRate = 500;
constexpr int kMaxLoadSeconds = 1800;
constexpr int kMaxLoadThreads = 64;

struct ParsedCommandLine {
    /// Set when there is something to run.
    std::optional<Command> command;
    /// Without a command: 0 after help was asked for, kExitBadOptions for a bad command line.
    int exitCode = 0;
    /// The help text, or the one-line error.
    std::string message;
};

/// Parses `args` (without the program name); modes are checked against `modes`.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const bots::ModeTable& modes);

}  // namespace vorrel::app
