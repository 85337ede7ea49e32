// The room directory of a cluster of relay nodes, kept in one Redis server (through hiredis).
// Each node registers under its name with a heartbeat that expires; its rooms are listed with
// the node's name, and a node whose heartbeat has expired has no rooms: matchmaking skips them
// at once and the next heartbeat of any node removes them. Every decision is one Lua script,
// so it is atomic in Redis whichever nodes ask at the same time.
//
// When Redis cannot be reached, matchmaking answers Unavailable (the relay refuses it with a
// clear error) while the node's rooms play on; the node retries every second and, once back,
// registers again and lists its rooms as they are then.
//
// Keys (under the prefix, "vorrel" by default; a single Redis server, not Redis Cluster):
//   P:nodes                    names of registered nodes
//   P:node:NAME                {token, address}, expiring: the heartbeat
//   P:rooms-of:NAME            keys of the node's rooms
//   P:pool:LEN:VERSION         open and visible rooms of a version pool, by creation order
//   POOL:room:NAME             {node, pool, name, max, open, visible, players, seq, p:KEY...}
//   POOL:seats:NAME            tickets of seats held for clients on their way, by expiry
// The version's length and the fixed word before a room's name keep every key apart whatever
// bytes clients put in version strings and room names.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/relay/room_directory.h"

struct redisContext;
struct redisReply;

namespace vorrel::net {

struct ClusterSettings {
    std::string redisHost = "127.0.0.1";
    uint16_t redisPort = 6379;
    /// This node's name (unique in the cluster) and the address clients reach it at (HOST:PORT).
    std::string nodeName;
    std::string address;
    std::string keyPrefix = "vorrel";
    /// A node whose heartbeat is older than this is gone, with its rooms.
    int heartbeatTtlMs = 3000;
    int64_t heartbeatIntervalUs = 1'000'000;
    /// How long a seat held for a client moving to another node waits for it.
    int ticketTtlMs = 10'000;
    /// Between attempts to reach Redis again after an outage.
    int64_t retryIntervalUs = 1'000'000;
    /// The longest a connection attempt or a command may take.
    int commandTimeoutMs = 250;
    /// Told when the directory is lost, taken up again, or refuses something.
    std::function<void(const std::string&)> report;
};

/// "redis://HOST:PORT" (the port may be left out: 6379); none for anything else.
std::optional<std::pair<std::string, uint16_t>> ParseRedisUrl(std::string_view url);

/// A node name fits: 1 to 32 letters, digits, '.', '-', '_' or ':'.
bool ValidNodeName(std::string_view name);

/// A room as the directory lists it, for the nodes of live nodes only.
struct ListedRoom {
    std::string name;
    std::string node;
    int players = 0;
    int maxPlayers = 0;
    bool open = false;
    bool visible = false;
};

class RedisDirectory final : public RoomDirectory {
public:
    explicit RedisDirectory(ClusterSettings settings);
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    /// Connects and registers the node; false (with why in `error`) when Redis cannot be
    /// reached or a live node holds the name.
    bool Start(std::string& error);
    /// Takes the node and its rooms out of the directory at once (a node that stops without
    /// leaving goes when its heartbeat expires).
    void Leave();
    bool Available() const { return context != nullptr; }
    /// The rooms of one version pool on live nodes (empty when Redis cannot be reached).
    std::vector<ListedRoom> Rooms(std::string_view version);

    Seat JoinRandom(std::string_view version, const Properties& filter, int expectedMaxPlayers) override;
    Seat JoinNamed(std::string_view version, std::string_view room) override;
    SeatStatus Create(const RoomListing& room) override;
    SeatStatus ClaimSeat(std::string_view version, std::string_view room, std::string_view ticket) override;
    void Publish(const RoomListing& room) override;
    void Remove(std::string_view version, std::string_view room) override;
    void Update(int64_t nowUs) override;
    const std::string& NodeName() const override { return settings.nodeName; }

private:
    enum Script : int;
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    bool Connect(std::string& error);
    bool LoadScripts(std::string& error);
    /// Registers the node (dropping whatever an earlier life of it listed) and lists every
    /// room it holds now.
    bool Register(std::string& error);
    void Beat();
    /// Runs a script; null when Redis is lost (the directory then retries) or refused it.
    Reply Run(Script script, const std::vector<std::string>& args);
    void Lost(const std::string& why);
    Seat SeatFrom(const Reply& reply);
    std::vector<std::string> ListingArgs(const RoomListing& room) const;
    std::string PoolKey(std::string_view version) const;
    void Tell(const std::string& line) const;

    ClusterSettings settings;
    std::string token;
    redisContext* context = nullptr;
    std::vector<std::string> scriptShas;
    int64_t nextBeatUs = 0;
    int64_t nextAttemptUs = 0;
    /// This node's rooms as last published, by version and name: what is listed again after an outage.
    std::map<std::pair<std::string, std::string>, RoomListing, std::less<>> rooms;
};

}  // namespace vorrel::net
