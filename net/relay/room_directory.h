// What a relay that is one node of a cluster asks of the room directory the nodes share. Every
// matchmaking decision (a random join, a named join, a named room's creation) is taken in the
// directory for all nodes at once, so two nodes never give away one seat or one name; the
// relay lists its own rooms there as they change, for the other nodes' matchmaking.
//
// A seat in a room of this node is counted at once; a seat in another node's room is held
// for the client under a ticket until it arrives there (ClaimSeat) or the ticket runs out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/core/property_value.h"

namespace vorrel::net {

/// What the other nodes' matchmaking sees of one room.
struct RoomListing {
    std::string version;
    std::string name;
    /// 0: no limit.
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int players = 0;
    /// The room properties listed for matchmaking, with their values.
    Properties listed;
};

enum class SeatStatus {
    /// A seat in a room of this node, counted already.
    Here,
    /// A seat held under a ticket in a room of another node.
    Elsewhere,
    /// Created (for a new room), or the ticket's seat is taken up (for a claim).
    Done,
    NoRoom,
    Closed,
    Full,
    /// A room of that name is listed already.
    Exists,
    /// Refused: an unknown or expired ticket.
    Refused,
    /// The directory cannot be reached; nothing was decided.
    Unavailable,
};

struct Seat {
    SeatStatus status = SeatStatus::Unavailable;
    std::string room;
    /// Where a seat elsewhere is: the hosting node's address (HOST:PORT), and its ticket.
    std::string address;
    std::string ticket;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    /// The oldest open, visible room of the version pool that has a seat free and whose listed
    /// properties hold every value of `filter` (and whose capacity is `expectedMaxPlayers`,
    /// unless that is 0); NoRoom when none.
    virtual Seat JoinRandom(std::string_view version, const Properties& filter, int expectedMaxPlayers) = 0;
    /// A seat in the named room: NoRoom, Closed or Full when there is none.
    virtual Seat JoinNamed(std::string_view version, std::string_view room) = 0;
    /// Lists a new room of this node with its creator in it: Done, or Exists.
    virtual SeatStatus Create(const RoomListing& room) = 0;
    /// Takes up a seat another node held for a client arriving with `ticket`: Done or Refused.
    virtual SeatStatus ClaimSeat(std::string_view version, std::string_view room, std::string_view ticket) = 0;
    /// The room changed (players, flags or listed properties).
    virtual void Publish(const RoomListing& room) = 0;
    /// The room is gone.
    virtual void Remove(std::string_view version, std::string_view room) = 0;
    /// Keeps the node's registration alive and takes the directory up again after an outage.
    virtual void Update(int64_t nowUs) = 0;
    /// This node's name in the cluster; the names the relay gives rooms start with it.
    virtual const std::string& NodeName() const = 0;
};

}  // namespace vorrel::net
