// The bots of one match, one seat per client, and the course every match takes: the first
// client matches into a room (it finds none and creates it), the others follow it in, and the
// bots play until every client has seen the round end. Seats may fill several rooms, one after
// another: the first of the next room starts matching once the room before has closed. How the clients are stepped (a
// simulation on the in-process relay, or real time against a UDP relay) is the caller's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bots/modes.h"
#include "bots/record.h"
#include "bots/seat.h"

namespace vorrel::bots {

/// How the match stands, as the master client's room tells it and the watchers measured it.
struct MatchProgress {
    double gameSeconds = 0;
    /// The tournament round the master plays (1 for the first) of how many; 0 outside a tournament.
    int round = 0;
    int rounds = 0;
    /// The round state; 0 while there is none.
    int state = 0;
    /// The countdown that belongs to the state ("b", "c" or the remaining time "d"); -1 when none.
    int countdown = -1;
    int players = 0;
    int inRoom = 0;
    int alive = 0;
    int passed = 0;
};

class Crew {
public:
    /// `gameSeconds` is the match's clock; `seed` gives the nicknames. The seats go into rooms
    /// of `playersPerRoom` in their order (0: all into one).
    Crew(const std::vector<ClientContext*>& clients, const ModeEntry& mode, uint64_t seed,
         std::function<double()> gameSeconds, const SeatOptions& options = {}, int playersPerRoom = 0);
    ~Crew();

    /// Plays the match to the end of the round, or until `timeLimit` on the match clock;
    /// `step` moves every client forward (by one frame, or to the next due frame).
    MatchRecord Run(const std::function<void()>& step, double timeLimit, uint64_t seed);

    MatchProgress Progress() const;
    std::vector<ClientRecord> Records() const;
    /// Every client's own folder for files (for removal once the clients are gone).
    std::vector<std::string> DataFolders() const;

    int Size() const { return static_cast<int>(seats.size()); }
    BotSeat& Seat(int index) { return *seats.at(static_cast<size_t>(index)); }

private:
    /// Steps until `done` holds (true) or the match clock reaches `limit` (false).
    bool StepUntil(const std::function<bool()>& done, double limit);
    bool Gather(std::string& failure);
    /// Seats [first, last) into one room: the first alone, then the others.
    bool GatherRoom(size_t first, size_t last, std::string& failure);
    bool Play(double timeLimit, std::string& failure);

    const ModeEntry& mode;
    std::function<double()> clock;
    std::function<void()> step;
    std::vector<std::unique_ptr<BotSeat>> seats;
    size_t playersPerRoom;
};

/// Removes folders of clients that are gone, and the folder they were in once it is empty.
void RemoveFolders(const std::vector<std::string>& folders);

}  // namespace vorrel::bots
