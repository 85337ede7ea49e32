/*
 * Takes a set of clients through one match and reports how it went. Run keeps the caller's step
 * function and hands over to Play, which first gathers the seats room by room and then steps until
 * every watcher is done. All waiting goes through StepUntil, so time passes only as the step
 * function moves the match clock. The first wait to fail writes its reason into the record and
 * ends the match, and the seats' records are collected either way. Progress reads the same seats
 * without stepping them.
 */
#include "bots/crew.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>

#include "bots/nicknames.h"
#include "engine/core/scene.h"
#include "game/core/property_keys.h"
#include "game/core/round_state.h"

namespace vorrel::bots {

using Client::Net::Extension::RoomPropertyType;
using Kavo::Game::RoundState;

namespace {

// Seconds the first client may take to be in a room, and then the others.
constexpr double kFirstInLimit = 30;
// Counted afresh for each wait that uses it: once for the room before to close, and once for the
// rest of a room to get in.
constexpr double kOthersInLimit = 30;

// A property that is absent and one that holds something other than an int both come back as
// `missing`, so callers need not tell them apart.
int IntProperty(const net::Room& room, std::string_view key, int missing) {
    const net::PropertyValue* value = room.Property(key);
    return value && value->Is<int>() ? value->As<int>() : missing;
}

}  // namespace

// Without a positive `perRoom` the room size becomes the number of clients, so Gather makes a
// single pass. One nickname is made per client, and seat i gets client i and nickname i.
Crew::Crew(const std::vector<ClientContext*>& clients, const ModeEntry& m, uint64_t seed,
           std::function<double()> gameSeconds, const SeatOptions& options, int perRoom)
    : mode(m), clock(std::move(gameSeconds)), playersPerRoom(perRoom > 0 ? static_cast<size_t>(perRoom) : clients.size()) {
    Random names(seed);
    const std::vector<std::string> nicknames = MakeNicknames(names, static_cast<int>(clients.size()));
    for (size_t i = 0; i < clients.size(); ++i)
        seats.push_back(std::make_unique<BotSeat>(*clients[i], mode, nicknames[i], clock, options));
}

Crew::~Crew() = default;

MatchRecord Crew::Run(const std::function<void()>& stepOnce, double timeLimit, uint64_t seed) {
    const auto wallStart = std::chrono::steady_clock::now();
    step = stepOnce;
    MatchRecord record;
    record.mode = mode.name;
    record.tournament = mode.IsTournament();
    record.seed = seed;
    record.players = Size();
    record.completed = Play(timeLimit, record.failure);
    // The clock's reading at the end, not the time since Run began; only wallSeconds is a
    // difference.
    record.gameSeconds = clock();
    record.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    record.clients = Records();
    // The caller's function may refer to things that live only as long as this call, so it is not
    // kept.
    step = nullptr;
    return record;
}

// `done` is asked before the clock, so a condition that already holds succeeds without a step,
// even at or past the limit. `limit` is a point on the match clock, not a duration: the loop ends
// only if step() moves that clock or makes `done` true.
bool Crew::StepUntil(const std::function<bool()>& done, double limit) {
    while (!done()) {
        if (clock() >= limit) return false;
        step();
    }
    return true;
}

bool Crew::Gather(std::string& failure) {
    // A tournament's scenes are its rounds'; a round without one ends the tournament in the game.
    if (!mode.IsTournament() && !SceneRegistry::Has(mode.scene)) {
        failure = fmt::format("the scene {} is not built", mode.scene);
        return false;
    }
    // With 10 seats and 4 per room the passes are seats 0 to 3, 4 to 7, and 8 and 9; the min()
    // below cuts the last one short.
    for (size_t first = 0; first < seats.size(); first += playersPerRoom) {
        if (first > 0) {
            // Until the room before closes, matching would put the next room's players in it.
            net::NetClient& before = seats[first - playersPerRoom]->Net();
            // The first seat of the room before stands for that whole room. Its having left counts
            // as closed too, and is tested first because there is then no current room to ask.
            if (!StepUntil([&] { return !before.InRoom() || !before.CurrentRoom()->IsOpen(); }, clock() + kOthersInLimit)) {
                failure = "the room before did not close";
                return false;
            }
        }
        if (!GatherRoom(first, std::min(first + playersPerRoom, seats.size()), failure)) return false;
    }
    return true;
}

bool Crew::GatherRoom(size_t firstSeat, size_t lastSeat, std::string& failure) {
    BotSeat& first = *seats[firstSeat];
    first.Enter();
    // A tournament's first client settles in the first round's scene, or goes home at once when
    // that round has none.
    auto settled = [&] {
        // Done() has to end the wait as well: a client that has already gone home will never be in
        // the round's scene, and the wait would otherwise run to its limit.
        if (mode.IsTournament()) return first.Watcher().Done() || (first.InRoom() && first.Watcher().InModeScene());
        return first.InRoom();
    };
    if (!StepUntil(settled, clock() + kFirstInLimit)) {
        failure = first.Net().IsConnectedAndReady() ? "the first client got into no room"
                                                    : "the first client could not connect to the relay";
        return false;
    }
    // Settled does not yet mean in a room: a tournament client may be done and gone. The others
    // must not enter then, as there is no room to follow it into.
    if (!first.InRoom()) {
        const std::string reason = first.Record().stopReason;
        failure = reason.empty() ? "the first client left the room at once" : "the first client left the tournament: " + reason;
        return false;
    }
    for (size_t i = firstSeat + 1; i < lastSeat; ++i) seats[i]->Enter();
    auto allIn = [&] {
        for (size_t i = firstSeat; i < lastSeat; ++i)
            if (!seats[i]->InRoom()) return false;
        return true;
    };
    if (!StepUntil(allIn, clock() + kOthersInLimit)) {
        failure = "not every client got into the room";
        return false;
    }
    return true;
}

bool Crew::Play(double timeLimit, std::string& failure) {
    if (!Gather(failure)) return false;
    auto allSawTheEnd = [&] {
        for (const auto& seat : seats)
            if (!seat->Watcher().Done()) return false;
        return true;
    };
    // `timeLimit` is used as it stands on the match clock, so the seconds spent gathering come out
    // of it, unlike the gathering limits, which are added to the current time.
    if (!StepUntil(allSawTheEnd, timeLimit)) {
        failure = fmt::format("the round did not end within {:.0f} s", timeLimit);
        return false;
    }
    return true;
}

MatchProgress Crew::Progress() const {
    MatchProgress p;
    p.gameSeconds = clock();
    p.players = Size();
    const BotSeat* told = nullptr;
    for (const auto& seat : seats) {
        net::NetClient& net = seat->Net();
        if (!net.InRoom()) continue;
        ++p.inRoom;
        p.alive += seat->Watcher().Alive();
        // The counts run over the seats in all rooms, while the state and countdown below come
        // from the one room of `told`. If several rooms have a master among the seats, the last in
        // seat order is taken.
        p.passed += seat->Watcher().Passed();
        // Every client in the room holds the same properties; the master's copy is the first.
        if (!told || net.IsMasterClient()) told = seat.get();
    }
    if (!told) return p;
    const net::Room& room = *told->Net().CurrentRoom();
    std::string stateKey = mode.stateKey;
    if (mode.IsTournament()) {
        const RoundInPlay round = mode.roundInPlay(told->Client());
        p.round = round.number;
        p.rounds = round.count;
        stateKey = round.stateKey;
    }
    // In a tournament the key comes from the round in play, since each round may keep its state
    // under its own key. The state then decides which property is the countdown; in other states
    // it stays -1.
    p.state = IntProperty(room, stateKey, 0);
    switch (static_cast<RoundState>(p.state)) {
        case RoundState::EnterArenaCountdown:
            p.countdown = IntProperty(room, RoomPropertyType::EnterArenaCountdown, -1);
            break;
        case RoundState::RoundStartCountdown:
            p.countdown = IntProperty(room, RoomPropertyType::RoundStartCountdown, -1);
            break;
        case RoundState::RoundRunning: p.countdown = IntProperty(room, RoomPropertyType::GameRunningTime, -1); break;
        default: break;
    }
    return p;
}

std::vector<ClientRecord> Crew::Records() const {
    std::vector<ClientRecord> records;
    for (const auto& seat : seats) records.push_back(seat->Record());
    return records;
}

std::vector<std::string> Crew::DataFolders() const {
    std::vector<std::string> folders;
    for (const auto& seat : seats) folders.push_back(seat->DataFolder());
    return folders;
}

void RemoveFolders(const std::vector<std::string>& folders) {
    // Passing an error code keeps the filesystem calls from throwing over a file that cannot be
    // removed, so one stubborn folder does not stop the rest.
    std::error_code ignored;
    for (const std::string& folder : folders) {
        std::filesystem::remove_all(folder, ignored);
        // The folder holding this process's clients goes too once it is empty (remove() leaves
        // a folder with anything in it alone).
        std::filesystem::remove(std::filesystem::path(folder).parent_path(), ignored);
    }
}

}  // namespace vorrel::bots
