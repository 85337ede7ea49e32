#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "game/core/game_util.h"
#include "net/cluster/redis_directory.h"
#include "net/core/address.h"
#include "net/transport/udp.h"

namespace vorrel::app {

namespace {

// A bad option value: its text is the one line the user sees.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plain decimal digits only: no sign on unsigned values, no hex or octal prefixes, nothing after.
template <class T>
T ParseNumber(const std::string& option, const std::string& text, T min, T max) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no white space and ignores the locale. It stops quietly at the first
    // character it cannot use: "12x" gives 12 with stop at the x, and only the comparison of stop
    // with end turns that down.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // A number too big for T is reported in error and leaves value at 0. Without that test, a seed
    // of 18446744073709551616, one above the uint64_t maximum, would pass as seed 0.
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
        throw BadOption(fmt::format("{}: '{}' is not a whole number from {} to {}", option, text, min, max));
    return value;
}

// A share written as a plain decimal ("0.25", "1"): no exponent, no "nan" or "inf".
double ParseRate(const std::string& option, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The range test is negated as a whole so that NaN fails it: from_chars does read "nan", and
    // every ordered comparison with NaN is false. "1e-1" stops at the e in fixed format and fails
    // the end test.
    if (text.empty() || error != std::errc() || stop != end || !(value >= 0 && value <= 1))
        throw BadOption(fmt::format("{}: '{}' is not a number from 0 to 1", option, text));
    return value;
}

// A mode a tournament round can play: a numbered mode the bots play in a scene of its own (hide
// and seek matches in a pool of its own and is no tournament round).
bool PlaysARound(const bots::ModeEntry& entry) {
    // The registry is asked at the time of the call, so the scenes have to be registered before
    // the command line is parsed; a mode whose scene is not there yet does not qualify.
    return !entry.IsTournament() && entry.gameMode >= 1 && entry.gameMode <= GameUtil::ModeNum && !entry.scene.empty() &&
           SceneRegistry::Has(entry.scene);
}

// Applies the same test as ParseKnockoutModes, so the help and the error text offer just the modes
// that it accepts.
std::string RoundModeList(const bots::ModeTable& modes) {
    std::string list;
    for (const bots::ModeEntry& entry : modes.Entries()) {
        if (!PlaysARound(entry)) continue;
        if (!list.empty()) list += ", ";
        list += fmt::format("{} ({})", entry.gameMode, entry.name);
    }
    return list.empty() ? "none" : list;
}

// Three mode numbers joined by "_", each of a mode that plays a round; returned as given.
std::string ParseKnockoutModes(const std::string& text, const bots::ModeTable& modes) {
    const std::string option = "--knockout-modes";
    std::vector<std::string> pieces;
    // Empty pieces are kept: "1__1" gives "1", "" and "1", which passes the count of three and
    // then fails as a number, while "1_1" gives two pieces and fails the count.
    for (size_t start = 0;;) {
        const size_t cut = text.find('_', start);
        pieces.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    if (static_cast<int>(pieces.size()) != kKnockoutRounds)
        throw BadOption(fmt::format("{}: '{}' is not {} mode numbers joined by '_' (like 1_1_1)", option, text,
                                    kKnockoutRounds));
    for (const std::string& piece : pieces) {
        const int number = ParseNumber<int>(option, piece, 1, std::numeric_limits<int>::max());
        const bots::ModeEntry* entry = modes.FindByGameMode(number);
        if (!entry || !PlaysARound(*entry))
            throw BadOption(fmt::format("{}: mode {} cannot play a tournament round (modes that can: {})", option,
                                        number, RoundModeList(modes)));
    }
    return text;
}

// Players the mode can start with, and the room's capacity, for every mode.
std::string PlayerRanges(const bots::ModeTable& modes) {
    std::string ranges;
    for (const bots::ModeEntry& entry : modes.Entries()) {
        if (!ranges.empty()) ranges += ", ";
        ranges += fmt::format("{} {}-{}", entry.name, entry.minPlayers, entry.maxPlayers);
    }
    return ranges;
}

// The range starts at 0, not at the mode's minimum, so that too few players get the second
// message, which says what the minimum is for. With a range of 8 to 24, "5" gets that answer and
// "30" the plain range error.
int ParsePlayers(const std::string& text, const bots::ModeEntry& entry) {
    const int players = ParseNumber<int>("--players", text, 0, entry.maxPlayers);
    if (players < entry.minPlayers)
        throw BadOption(fmt::format("--players: {} needs at least {} players to start {}, not {}", entry.name,
                                    entry.minPlayers, entry.IsTournament() ? "its first round" : "a round", players));
    return players;
}

// An unknown name ends in BadOption, so callers can use the entry without a null test.
const bots::ModeEntry& ParseMode(const std::string& name, const bots::ModeTable& modes) {
    if (const bots::ModeEntry* entry = modes.Find(name)) return *entry;
    std::string known = modes.NameList();
    throw BadOption(fmt::format("--mode: unknown mode '{}' (known: {})", name, known.empty() ? "none" : known));
}

net::HostPort ParseAddress(const std::string& option, const std::string& text) {
    const std::optional<net::HostPort> address = net::ParseHostPort(text);
    if (!address) throw BadOption(fmt::format("{}: '{}' is not HOST:PORT with a port from 1 to 65535", option, text));
    return *address;
}

// The load command's options as typed.
struct LoadText {
    std::string server, rooms, clientsPerRoom = "24", rate = "30", seconds = "10", threads = "8";
};

CLI::App* AddLoadCommand(CLI::App& cli, LoadText& text) {
    CLI::App* load = cli.add_subcommand("load", "rooms of clients streaming timestamped updates through a relay over UDP");
    load->add_option("--server", text.server, "the relay")->required()->type_name("HOST:PORT");
    load->add_option("--rooms", text.rooms, "rooms to fill")->required()->type_name("R");
    load->add_option("--clients-per-room", text.clientsPerRoom, "clients in each room (default 24)")->type_name("C");
    load->add_option("--rate", text.rate, "updates each client streams per second (default 30)")->type_name("HZ");
    load->add_option("--seconds", text.seconds, "seconds measured once every client streams (default 10)")
        ->type_name("S");
    load->add_option("--threads", text.threads, "threads the clients are spread over (default 8)")->type_name("T");
    return load;
}

LoadOptions ParseLoad(const LoadText& text) {
    LoadOptions o;
    const net::HostPort relayAddress = ParseAddress("--server", text.server);
    o.host = relayAddress.host;
    o.port = relayAddress.port;
    o.clientsPerRoom = ParseNumber<int>("--clients-per-room", text.clientsPerRoom, 2, kMaxLoadClientsPerRoom);
    o.rooms = ParseNumber<int>("--rooms", text.rooms, 1, kMaxLoadClients / o.clientsPerRoom);
    o.rate = ParseNumber<int>("--rate", text.rate, 1, kMaxLoadRate);
    o.seconds = ParseNumber<int>("--seconds", text.seconds, 1, kMaxLoadSeconds);
    o.threads = ParseNumber<int>("--threads", text.threads, 1, kMaxLoadThreads);
    return o;
}

// Trailing newlines and spaces go first, so that they do not become blanks at the end: "a\nb\n"
// turns into "a b".
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const bots::ModeTable& modes) {
    CLI::App cli("vorrel: whole matches of bot players on the relay", "vorrel");
    cli.require_subcommand(1);

    // Numbers are taken as text and read here, so every bad number gets the same kind of answer.
    std::string mode, players, seed = "1", latency = "0", jitter = "0", loss = "0", report, port, peersPerAddress, server,
        knockoutModes, adFill, adFailure, cluster, advertise, nodeName, maxPeers, replay, view, viewInput, viewOutput,
        threads, staleUpdate;
    bool realtime = false;

    CLI::App* play = cli.add_subcommand("play", "a whole match of bots on an embedded relay");
    play->add_option("--mode", mode, "the mode to play")->required()->type_name("MODE");
    play->add_option("--players", players,
                     "bot clients in the room, at least the players that start the mode (" + PlayerRanges(modes) + ")")
        ->required()
        ->type_name("N");
    play->add_option("--seed", seed, "seed of every random draw of the run (default 1)")->type_name("S");
    play->add_option("--latency-ms", latency, "one-way delay of the embedded relay's links (default 0)")->type_name("L");
    play->add_option("--jitter-ms", jitter, "the most added to each packet's delay at random (default 0)")->type_name("J");
    play->add_option("--loss", loss, "share of packets lost, 0 to 1; reliable ones are sent again (default 0)")
        ->type_name("RATE");
    play->add_flag("--realtime", realtime, "no faster than the wall clock");
    play->add_option("--report", report, "write a JSON report to this file")->type_name("FILE");
    play->add_option("--knockout-modes", knockoutModes,
                     fmt::format("with --mode knockout: the tournament's {} modes by number, joined by '_' (modes "
                                 "with a scene: {})",
                                 kKnockoutRounds, RoundModeList(modes)))
        ->type_name("M_M_M");
    play->add_option("--ad-fill", adFill, "share of advert requests that get an advert, 0 to 1")->type_name("RATE");
    play->add_option("--ad-failure", adFailure, "share of advert requests that fail with an error, 0 to 1")
        ->type_name("RATE");
    play->add_option("--replay", replay, "write the match's replay to this file")->type_name("FILE");
    play->add_option("--view", view, "write a page that plays the match to this HTML file")->type_name("FILE");
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    play->add_option("--threads", threads,
                     fmt::format("threads that step the clients; the report is the same for any number (default: "
                                 "this machine's {} cores)",
                                 cores))
        ->type_name("N");

    CLI::App* relay = cli.add_subcommand("relay", "serve the relay over UDP");
    relay->add_option("--port", port, "UDP port")->required()->type_name("P");
    const net::UdpLimits udpLimits;
    relay->add_option("--max-peers", maxPeers,
                      fmt::format("connections the relay holds at once (default {})", udpLimits.maxPeers))
        ->type_name("N");
    relay->add_option("--max-peers-per-address", peersPerAddress,
                      fmt::format("connections one IP address may hold (default {}; players behind one router "
                                  "share one address)",
                                  udpLimits.maxPeersPerAddress))
        ->type_name("N");
    relay->add_option("--stale-update-ms", staleUpdate,
                      fmt::format("a state update that waits this long to be sent is dropped instead; 0 sends every "
                                  "one however late (default {})",
                                  net::RelaySettings{}.staleUpdateUs / 1000))
        ->type_name("MS");
    relay->add_option("--cluster", cluster,
                      "be one node of a cluster of relays sharing the room directory in this Redis server")
        ->type_name("redis://HOST:PORT");
    relay->add_option("--advertise", advertise,
                      "with --cluster: where clients reach this node (default: this machine's host name and --port)")
        ->type_name("HOST:PORT");
    relay->add_option("--node-name", nodeName,
                      "with --cluster: the node's name, unique in the cluster (default: the advertised address)")
        ->type_name("NAME");

    CLI::App* botsCmd = cli.add_subcommand("bots", "bot clients against a relay over UDP");
    botsCmd->add_option("--server", server, "the relay")->required()->type_name("HOST:PORT");
    botsCmd->add_option("--mode", mode, "the mode to play")->required()->type_name("MODE");
    botsCmd->add_option("--players", players, "bot clients in this process")->required()->type_name("N");
    botsCmd->add_option("--seed", seed, "seed of every random draw of the run (default 1)")->type_name("S");
    botsCmd->add_option("--report", report, "write a JSON report to this file")->type_name("FILE");
    botsCmd->add_option("--replay", replay, "write the match's replay to this file")->type_name("FILE");

    CLI::App* viewCmd = cli.add_subcommand("view", "turn a replay file into one HTML page that plays the match");
    viewCmd->add_option("replay", viewInput, "the replay file")->required()->type_name("FILE");
    viewCmd->add_option("-o,--output", viewOutput, "the page to write")->required()->type_name("FILE");

    LoadText load;
    CLI::App* loadCmd = AddLoadCommand(cli, load);

    ParsedCommandLine out;
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        cli.parse(reversed);
        if (play->parsed()) {
            const bots::ModeEntry& entry = ParseMode(mode, modes);
            PlayOptions o;
            o.mode = entry.name;
            o.players = ParsePlayers(players, entry);
            o.seed = ParseNumber<uint64_t>("--seed", seed, 0, std::numeric_limits<uint64_t>::max());
            o.latencyMs = ParseNumber<int>("--latency-ms", latency, 0, kMaxLatencyMs);
            o.jitterMs = ParseNumber<int>("--jitter-ms", jitter, 0, kMaxLatencyMs);
            o.loss = ParseRate("--loss", loss);
            o.realtime = realtime;
            o.reportPath = report;
            if (play->count("--knockout-modes")) {
                if (!entry.IsTournament())
                    throw BadOption(fmt::format("--knockout-modes: only for a tournament, not {}", entry.name));
                o.knockoutModes = ParseKnockoutModes(knockoutModes, modes);
            }
            if (play->count("--ad-fill")) o.adFill = static_cast<float>(ParseRate("--ad-fill", adFill));
            if (play->count("--ad-failure")) o.adFailure = static_cast<float>(ParseRate("--ad-failure", adFailure));
            o.replayPath = replay;
            o.viewPath = view;
            o.threads = play->count("--threads") ? ParseNumber<int>("--threads", threads, 1, kMaxThreads)
                                                 : std::min(cores, kMaxThreads);
            out.command = o;
        } else if (relay->parsed()) {
            RelayOptions o;
            o.port = ParseNumber<int>("--port", port, 1, 65535);
            if (relay->count("--max-peers")) o.maxPeers = ParseNumber<int>("--max-peers", maxPeers, 1, kMaxRelayPeers);
            if (relay->count("--max-peers-per-address"))
                o.maxPeersPerAddress = ParseNumber<int>("--max-peers-per-address", peersPerAddress, 1, kMaxRelayPeers);
            if (relay->count("--stale-update-ms"))
                o.staleUpdateMs = ParseNumber<int>("--stale-update-ms", staleUpdate, 0, kMaxStaleUpdateMs);
            if (relay->count("--cluster")) {
                o.cluster = net::ParseRedisUrl(cluster);
                if (!o.cluster) throw BadOption(fmt::format("--cluster: '{}' is not redis://HOST:PORT", cluster));
            } else if (relay->count("--advertise") || relay->count("--node-name")) {
                throw BadOption(relay->count("--advertise") ? "--advertise: only with --cluster"
                                                            : "--node-name: only with --cluster");
            }
            if (relay->count("--advertise")) {
                ParseAddress("--advertise", advertise);
                o.advertise = advertise;
            }
            if (relay->count("--node-name")) {
                if (!net::ValidNodeName(nodeName))
                    throw BadOption(fmt::format("--node-name: '{}' is not 1 to 32 letters, digits, '.', '-', '_' or ':'",
                                                nodeName));
                o.nodeName = nodeName;
            }
            out.command = o;
        } else if (loadCmd->parsed()) {
            out.command = ParseLoad(load);
        } else if (botsCmd->parsed()) {
            const bots::ModeEntry& entry = ParseMode(mode, modes);
            BotsOptions o;
            const net::HostPort relayAddress = ParseAddress("--server", server);
            o.host = relayAddress.host;
            o.port = relayAddress.port;
            o.mode = entry.name;
            o.players = ParseNumber<int>("--players", players, 1, entry.maxPlayers);
            o.seed = ParseNumber<uint64_t>("--seed", seed, 0, std::numeric_limits<uint64_t>::max());
            o.reportPath = report;
            o.replayPath = replay;
            out.command = o;
        } else if (viewCmd->parsed()) {
            out.command = ViewOptions{viewInput, viewOutput};
        }
    } catch (const CLI::CallForHelp&) {
        out.message = cli.help();
    } catch (const CLI::CallForAllHelp&) {
        out.message = cli.help("", CLI::AppFormatMode::All);
    } catch (const CLI::ParseError& e) {
        out.exitCode = kExitBadOptions;
        out.message = OneLine(e.what());
    } catch (const BadOption& e) {
        out.exitCode = kExitBadOptions;
        out.message = e.what();
    }
    return out;
}

}  // namespace vorrel::app
