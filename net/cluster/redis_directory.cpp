/*
 * Keeps matchmaking state in Redis by turning directory operations into calls of Lua scripts.
 * Arguments go through Run, which puts the key prefix in front, names the script by its SHA and
 * hands back an owned reply; the public methods turn that into a seat, a status or a list. After
 * Start, Update has to be called regularly, since it sends the heartbeats and, while context is
 * null, reconnects. The rooms map is the local copy from which Register lists the node's rooms
 * again. A failed command ends in Lost, which closes the connection.
 */
#include "net/cluster/redis_directory.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <random>

#include <fmt/format.h>

#include "net/core/address.h"
#include "net/core/wire.h"

namespace vorrel::net {

namespace {

// Shared by every script: ARGV[1] is always the key prefix.
constexpr const char* kPrelude = R"lua(
local P = ARGV[1]
local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function alive(node)
  return redis.call('EXISTS', P .. ':node:' .. node) == 1
end
-- Room and seat keys stay apart whatever a room is called: a name cannot end one and start the other.
local function seats_key(pool, name)
  return pool .. ':seats:' .. name
end
local function rooms_of(node)
  return P .. ':rooms-of:' .. node
end
local function drop_room(rk)
  local r = redis.call('HMGET', rk, 'node', 'pool', 'name')
  redis.call('DEL', rk)
  if r[2] then
    redis.call('DEL', seats_key(r[2], r[3]))
    redis.call('ZREM', r[2], r[3])
  end
  if r[1] then redis.call('SREM', rooms_of(r[1]), rk) end
end
local function forget_rooms(node)
  local set = rooms_of(node)
  for _, rk in ipairs(redis.call('SMEMBERS', set)) do drop_room(rk) end
  redis.call('DEL', set)
end
-- Seats left once the tickets that ran out are dropped; a room without a limit always has one.
local function free_seats(sk, max, players)
  redis.call('ZREMRANGEBYSCORE', sk, '-inf', '(' .. now_ms())
  if max == 0 then return 1 end
  return max - players - redis.call('ZCARD', sk)
end
-- A seat of this node's own room is counted at once; one elsewhere is held under the ticket.
local function hold(rk, sk, name, node, requester, ticket, ttl)
  if node == requester then
    redis.call('HINCRBY', rk, 'players', 1)
    return {'here', name}
  end
  redis.call('ZADD', sk, now_ms() + ttl, ticket)
  return {'elsewhere', name, redis.call('HGET', P .. ':node:' .. node, 'address') or ''}
end
-- ARGV: P, pool, name, node, max, open, visible, players, count, then count key/value pairs.
local function write_listing(rk)
  local pool, name, node = ARGV[2], ARGV[3], ARGV[4]
  for _, f in ipairs(redis.call('HKEYS', rk)) do
    if string.sub(f, 1, 2) == 'p:' then redis.call('HDEL', rk, f) end
  end
  redis.call('HSET', rk, 'node', node, 'pool', pool, 'name', name, 'max', ARGV[5], 'open', ARGV[6],
             'visible', ARGV[7], 'players', ARGV[8])
  for i = 0, tonumber(ARGV[9]) - 1 do
    redis.call('HSET', rk, 'p:' .. ARGV[10 + 2 * i], ARGV[11 + 2 * i])
  end
  local seq = redis.call('HGET', rk, 'seq')
  if not seq then
    seq = redis.call('INCR', P .. ':seq')
    redis.call('HSET', rk, 'seq', seq)
  end
  if ARGV[6] == '1' and ARGV[7] == '1' then
    redis.call('ZADD', pool, seq, name)
  else
    redis.call('ZREM', pool, name)
  end
  redis.call('SADD', rooms_of(node), rk)
end
)lua";

// The order of this table is the order of the Script enumeration.
constexpr const char* kScripts[] = {
    // Register: P, node, token, address, ttl.
    R"lua(
local nk = P .. ':node:' .. ARGV[2]
local held = redis.call('HGET', nk, 'token')
if held and held ~= ARGV[3] then return 'taken' end
forget_rooms(ARGV[2])
redis.call('DEL', nk)
redis.call('HSET', nk, 'token', ARGV[3], 'address', ARGV[4])
redis.call('PEXPIRE', nk, ARGV[5])
redis.call('SADD', P .. ':nodes', ARGV[2])
return 'done'
)lua",
    // Heartbeat, and the rooms of nodes whose heartbeat expired removed: P, node, token, ttl.
    R"lua(
local nk = P .. ':node:' .. ARGV[2]
if redis.call('HGET', nk, 'token') ~= ARGV[3] then return 'lost' end
redis.call('PEXPIRE', nk, ARGV[4])
for _, node in ipairs(redis.call('SMEMBERS', P .. ':nodes')) do
  if not alive(node) then
    forget_rooms(node)
    redis.call('SREM', P .. ':nodes', node)
  end
end
return 'done'
)lua",
    // Leave: P, node, token.
    R"lua(
local nk = P .. ':node:' .. ARGV[2]
if redis.call('HGET', nk, 'token') ~= ARGV[3] then return 'lost' end
forget_rooms(ARGV[2])
redis.call('DEL', nk)
redis.call('SREM', P .. ':nodes', ARGV[2])
return 'done'
)lua",
    // Random join: P, pool, requester, ticket, ttl, expected capacity, count, key/value pairs.
    R"lua(
local pool, requester, ticket = ARGV[2], ARGV[3], ARGV[4]
local ttl, expected, count = tonumber(ARGV[5]), tonumber(ARGV[6]), tonumber(ARGV[7])
for _, name in ipairs(redis.call('ZRANGE', pool, 0, -1)) do
  local rk = pool .. ':room:' .. name
  local r = redis.call('HMGET', rk, 'node', 'max', 'players', 'open', 'visible')
  if not r[1] then
    redis.call('ZREM', pool, name)
  elseif not alive(r[1]) then
    drop_room(rk)
  else
    local max, players = tonumber(r[2]), tonumber(r[3])
    local fits = r[4] == '1' and r[5] == '1' and (expected == 0 or max == expected)
    for i = 0, count - 1 do
      if not fits then break end
      fits = redis.call('HGET', rk, 'p:' .. ARGV[8 + 2 * i]) == ARGV[9 + 2 * i]
    end
    local sk = seats_key(pool, name)
    if fits and free_seats(sk, max, players) > 0 then
      return hold(rk, sk, name, r[1], requester, ticket, ttl)
    end
  end
end
return {'none'}
)lua",
    // Named join: P, pool, name, requester, ticket, ttl.
    R"lua(
local rk = ARGV[2] .. ':room:' .. ARGV[3]
local r = redis.call('HMGET', rk, 'node', 'max', 'players', 'open')
if not r[1] then return {'none'} end
if not alive(r[1]) then
  drop_room(rk)
  return {'none'}
end
if r[4] ~= '1' then return {'closed'} end
local sk = seats_key(ARGV[2], ARGV[3])
if free_seats(sk, tonumber(r[2]), tonumber(r[3])) <= 0 then return {'full'} end
return hold(rk, sk, ARGV[3], r[1], ARGV[4], ARGV[5], tonumber(ARGV[6]))
)lua",
    // List a room, new or changed: the listing's arguments. Another live node's room of the
    // same name is not overwritten.
    R"lua(
local rk = ARGV[2] .. ':room:' .. ARGV[3]
local owner = redis.call('HGET', rk, 'node')
if owner and owner ~= ARGV[4] then
  if alive(owner) then return 'exists' end
  drop_room(rk)
end
write_listing(rk)
return 'done'
)lua",
    // Claim a held seat: P, pool, name, ticket, node.
    R"lua(
local rk = ARGV[2] .. ':room:' .. ARGV[3]
if redis.call('HGET', rk, 'node') ~= ARGV[5] then return 'refused' end
local sk = seats_key(ARGV[2], ARGV[3])
local expiry = redis.call('ZSCORE', sk, ARGV[4])
if not expiry then return 'refused' end
redis.call('ZREM', sk, ARGV[4])
if tonumber(expiry) < now_ms() then return 'refused' end
redis.call('HINCRBY', rk, 'players', 1)
return 'done'
)lua",
    // Remove: P, pool, name, node.
    R"lua(
local rk = ARGV[2] .. ':room:' .. ARGV[3]
if redis.call('HGET', rk, 'node') == ARGV[4] then drop_room(rk) end
return 'done'
)lua",
    // The rooms of a pool on live nodes: P, pool. Six entries per room.
    R"lua(
local out = {}
for _, node in ipairs(redis.call('SMEMBERS', P .. ':nodes')) do
  if alive(node) then
    for _, rk in ipairs(redis.call('SMEMBERS', rooms_of(node))) do
      local r = redis.call('HMGET', rk, 'pool', 'name', 'players', 'max', 'open', 'visible')
      if r[1] == ARGV[2] then
        for _, v in ipairs({r[2], node, r[3], r[4], r[5], r[6]}) do table.insert(out, v) end
      end
    end
  end
end
return out
)lua",
};

std::string RandomHex(int bytes) {
    // Tickets and node tokens must not be guessable, so they come from the system's entropy.
    static thread_local std::random_device entropy;
    std::string out;
    // Each draw covers four bytes and prints as eight hex digits, so 16 bytes take four draws and
    // give 32 characters. Other counts round up: 5 bytes give 16 characters.
    for (int i = 0; i < bytes; i += 4) out += fmt::format("{:08x}", entropy());
    return out;
}

// Listings and join filters both have to be encoded here, because the random join script compares
// stored and wanted values as plain byte strings.
std::string EncodeValue(const PropertyValue& value) {
    wire::Value out;
    ToWire(value, &out);
    return out.SerializeAsString();
}

std::string Flag(bool on) { return on ? "1" : "0"; }

bool IsString(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS);
}

// The view points into the reply, so it may be used only while the reply is held. Nil, integer and
// array replies give an empty view, as a null pointer does.
std::string_view Text(const redisReply* reply) {
    return IsString(reply) ? std::string_view(reply->str, reply->len) : std::string_view();
}

int Number(const redisReply* reply) {
    int value = 0;
    const std::string_view text = Text(reply);
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// Each value is an index into kScripts and scriptShas: kRegisterScript is 0 and kRoomsScript is 8,
// the last entry. If the two orders differed, Run would call the wrong script.
enum RedisDirectory::Script : int {
    kRegisterScript,
    kHeartbeatScript,
    kLeaveScript,
    kJoinRandomScript,
    kJoinNamedScript,
    kListScript,
    kClaimScript,
    kRemoveScript,
    kRoomsScript,
};

void RedisDirectory::ReplyDeleter::operator()(redisReply* reply) const { freeReplyObject(reply); }

std::optional<std::pair<std::string, uint16_t>> ParseRedisUrl(std::string_view url) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
    const std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.find_first_of("/@?#") != std::string_view::npos) return std::nullopt;
    if (rest.find(':') == std::string_view::npos) return std::make_pair(std::string(rest), uint16_t{6379});
    const auto address = ParseHostPort(rest);
    if (!address) return std::nullopt;
    return std::make_pair(address->host, address->port);
}

bool ValidNodeName(std::string_view name) {
    return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_' || c == ':';
    });
}

// The token lasts as long as the object, across reconnects. By it the register script tells this
// node, whose earlier registration may be replaced, from another live node using the same name,
// which gets "taken".
RedisDirectory::RedisDirectory(ClusterSettings s) : settings(std::move(s)), token(RandomHex(16)) {}

RedisDirectory::~RedisDirectory() {
    if (context) redisFree(context);
}

void RedisDirectory::Tell(const std::string& line) const {
    if (settings.report) settings.report(line);
}

bool RedisDirectory::Start(std::string& error) {
    if (!Connect(error)) return false;
    if (Register(error)) return true;
    redisFree(context);
    context = nullptr;
    return false;
}

bool RedisDirectory::Connect(std::string& error) {
    // The limit is split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    const timeval timeout{settings.commandTimeoutMs / 1000, (settings.commandTimeoutMs % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(settings.redisHost.c_str(), settings.redisPort, timeout);
    if (!c || c->err) {
        error = fmt::format("cannot reach redis at {}:{}: {}", settings.redisHost, settings.redisPort,
                            c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return false;
    }
    // The limit given to the connect call does not cover commands; without this one a stalled
    // Redis would block the calling thread.
    redisSetTimeout(c, timeout);
    context = c;
    if (LoadScripts(error)) return true;
    redisFree(context);
    context = nullptr;
    return false;
}

bool RedisDirectory::LoadScripts(std::string& error) {
    scriptShas.clear();
    for (const char* body : kScripts) {
        const std::string text = std::string(kPrelude) + body;
        Reply reply(static_cast<redisReply*>(redisCommand(context, "SCRIPT LOAD %b", text.data(), text.size())));
        if (!reply || reply->type != REDIS_REPLY_STRING) {
            error = fmt::format("redis at {}:{} did not take the directory's scripts: {}", settings.redisHost,
                                settings.redisPort, reply ? std::string(reply->str, reply->len) : context->errstr);
            return false;
        }
        scriptShas.emplace_back(Text(reply.get()));
    }
    return true;
}

bool RedisDirectory::Register(std::string& error) {
    // This has to come before the rooms are listed, because the script forgets the rooms stored
    // under the node's name before it writes the new registration.
    Reply reply = Run(kRegisterScript, {settings.nodeName, token, settings.address, std::to_string(settings.heartbeatTtlMs)});
    // A null reply means that Run has already called Lost, so context is null on return. After
    // "taken" the connection is still open, and the caller has to close it.
    if (!reply) {
        error = fmt::format("redis at {}:{} did not register the node", settings.redisHost, settings.redisPort);
        return false;
    }
    if (Text(reply.get()) == "taken") {
        error = fmt::format("a live node named '{}' is in the cluster already", settings.nodeName);
        return false;
    }
    for (const auto& [key, room] : rooms) {
        Reply listed = Run(kListScript, ListingArgs(room));
        if (!listed) {
            error = "redis was lost while the node's rooms were listed again";
            return false;
        }
        if (Text(listed.get()) == "exists")
            Tell(fmt::format("room directory: room '{}' is listed by another node; it stays off the directory", room.name));
    }
    return true;
}

void RedisDirectory::Leave() {
    // Leave belongs after the last Update: a later heartbeat would get "lost", and Beat would
    // register the node again. Without a connection only the local rooms are cleared.
    if (context) Run(kLeaveScript, {settings.nodeName, token});
    rooms.clear();
}

void RedisDirectory::Lost(const std::string& why) {
    // Run may have handled the loss before its caller calls this too; the null context makes the
    // second call do nothing, so one outage gives one report.
    if (!context) return;
    redisFree(context);
    context = nullptr;
    // Zero lets the next Update try at once instead of waiting for the retry interval.
    nextAttemptUs = 0;
    Tell(fmt::format("room directory: lost redis at {}:{} ({}); matchmaking is refused until it is back",
                     settings.redisHost, settings.redisPort, why));
}

void RedisDirectory::Update(int64_t nowUs) {
    if (!context) {
        if (nowUs < nextAttemptUs) return;
        // Set before the attempt, so that a failed Connect, which can block until the timeout, is
        // not repeated on each Update.
        nextAttemptUs = nowUs + settings.retryIntervalUs;
        std::string error;
        if (!Connect(error)) return;
        if (!Register(error)) {
            // After "taken" this closes the open connection; after a failed command Run has done
            // so. Either way nextAttemptUs is 0 by now, so it has to be set again below or the
            // next Update would retry at once.
            Lost(error);
            nextAttemptUs = nowUs + settings.retryIntervalUs;
            return;
        }
        nextBeatUs = nowUs + settings.heartbeatIntervalUs;
        Tell(fmt::format("room directory: redis at {}:{} is back; {} rooms listed again", settings.redisHost,
                         settings.redisPort, rooms.size()));
        return;
    }
    if (nowUs < nextBeatUs) return;
    // Counted from now and not from the time that was due, so a stall is followed by one beat and
    // not a burst. With the defaults, beats come 1000 ms apart against a lifetime of 3000 ms.
    nextBeatUs = nowUs + settings.heartbeatIntervalUs;
    Beat();
}

void RedisDirectory::Beat() {
    Reply reply = Run(kHeartbeatScript, {settings.nodeName, token, std::to_string(settings.heartbeatTtlMs)});
    // A null reply has been dealt with by Run. Only "lost", which means the registration is gone
    // or carries another token, calls for registering here.
    if (!reply || Text(reply.get()) != "lost") return;
    // The registration expired (the node stalled, or redis lost its data): the other nodes may
    // have removed this node's rooms, so they are listed again.
    std::string error;
    if (!Register(error)) Lost(error);
}

RedisDirectory::Reply RedisDirectory::Run(Script script, const std::vector<std::string>& args) {
    if (!context) return nullptr;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    auto add = [&](std::string_view piece) {
        argv.push_back(piece.data());
        lengths.push_back(piece.size());
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The list holds bare pointers into scriptShas, settings and args. LoadScripts replaces
        // the SHA strings, so a second attempt has to build the list anew or it would use a
        // dangling pointer.
        argv.clear();
        lengths.clear();
        add("EVALSHA");
        add(scriptShas[static_cast<size_t>(script)]);
        // With zero declared keys, each following piece is an ARGV entry: the prefix is ARGV[1]
        // and args[0] is ARGV[2], the numbering the scripts rely on.
        add("0");
        add(settings.keyPrefix);
        for (const std::string& arg : args) add(arg);
        Reply reply(static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
        if (!reply) {
            // The error text lives inside the context that Lost frees; the std::string parameter
            // copies it first.
            Lost(context->errstr);
            return nullptr;
        }
        if (reply->type != REDIS_REPLY_ERROR) return reply;
        const std::string_view message(reply->str, reply->len);
        // A redis that restarted has forgotten the scripts.
        std::string error;
        // Only the first attempt reloads, so a script still unknown afterwards ends in Lost and
        // not in a loop. Other error replies drop the connection as well, which sends the node
        // through Connect and Register again.
        if (attempt == 0 && message.substr(0, 8) == "NOSCRIPT" && LoadScripts(error)) continue;
        Lost(error.empty() ? std::string(message) : error);
        return nullptr;
    }
    return nullptr;
}

// Prefix "vorrel" and version "1.0" give "vorrel:pool:3:1.0", to which the scripts add ":room:" or
// ":seats:" and the room's name.
std::string RedisDirectory::PoolKey(std::string_view version) const {
    // The length makes the key unambiguous whatever bytes the version string holds.
    return fmt::format("{}:pool:{}:{}", settings.keyPrefix, version.size(), version);
}

std::vector<std::string> RedisDirectory::ListingArgs(const RoomListing& room) const {
    // The order is fixed by write_listing: the pool is ARGV[2], the pair count ARGV[9], and the
    // pairs start at ARGV[10]. A negative maxPlayers becomes 0, which the scripts read as no
    // limit.
    std::vector<std::string> args = {PoolKey(room.version), room.name, settings.nodeName,
                                     std::to_string(std::max(0, room.maxPlayers)), Flag(room.open), Flag(room.visible),
                                     std::to_string(room.players), std::to_string(room.listed.size())};
    for (const auto& [key, value] : room.listed) {
        args.push_back(key);
        args.push_back(EncodeValue(value));
    }
    return args;
}

Seat RedisDirectory::SeatFrom(const Reply& reply) {
    Seat seat;
    // Without a usable array the Seat goes back as constructed; a script that ran and found
    // nothing gives NoRoom instead.
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) return seat;
    const std::string_view status = Text(reply->element[0]);
    if (reply->elements > 1) seat.room = Text(reply->element[1]);
    if (status == "here") {
        seat.status = SeatStatus::Here;
    } else if (status == "elsewhere" && reply->elements > 2) {
        seat.status = SeatStatus::Elsewhere;
        seat.address = Text(reply->element[2]);
    } else if (status == "closed") {
        seat.status = SeatStatus::Closed;
    } else if (status == "full") {
        seat.status = SeatStatus::Full;
    } else {
        seat.status = SeatStatus::NoRoom;
    }
    return seat;
}

Seat RedisDirectory::JoinRandom(std::string_view version, const Properties& filter, int expectedMaxPlayers) {
    const std::string ticket = RandomHex(16);
    std::vector<std::string> args = {PoolKey(version),          settings.nodeName,
                                     ticket,                    std::to_string(settings.ticketTtlMs),
                                     std::to_string(expectedMaxPlayers), std::to_string(filter.size())};
    for (const auto& [key, value] : filter) {
        args.push_back(key);
        args.push_back(EncodeValue(value));
    }
    // The script takes the oldest room that fits, counting held tickets as used seats: a room for
    // 4 with 2 players and 1 ticket has 1 left. An expectedMaxPlayers of 0 accepts any capacity.
    Seat seat = SeatFrom(Run(kJoinRandomScript, args));
    // For a seat on this node the script has already raised the player count and stored no ticket,
    // so only a seat elsewhere carries one to claim.
    if (seat.status == SeatStatus::Elsewhere) seat.ticket = ticket;
    return seat;
}

// Unlike the random join, this does not look at the visible flag, so a hidden room can be entered
// by name.
Seat RedisDirectory::JoinNamed(std::string_view version, std::string_view room) {
    const std::string ticket = RandomHex(16);
    Seat seat = SeatFrom(Run(kJoinNamedScript, {PoolKey(version), std::string(room), settings.nodeName, ticket,
                                          std::to_string(settings.ticketTtlMs)}));
    if (seat.status == SeatStatus::Elsewhere) seat.ticket = ticket;
    return seat;
}

SeatStatus RedisDirectory::Create(const RoomListing& room) {
    Reply reply = Run(kListScript, ListingArgs(room));
    if (!reply) return SeatStatus::Unavailable;
    if (Text(reply.get()) == "exists") return SeatStatus::Exists;
    // Remembered only once Redis has accepted it, so that a later Register does not list a refused
    // room.
    rooms[{room.version, room.name}] = room;
    return SeatStatus::Done;
}

// The script removes the ticket before checking its expiry, so it works once, then adds one to
// players. Refused covers an unknown, used or late ticket and a room this node does not list.
SeatStatus RedisDirectory::ClaimSeat(std::string_view version, std::string_view room, std::string_view ticket) {
    Reply reply = Run(kClaimScript, {PoolKey(version), std::string(room), std::string(ticket), settings.nodeName});
    if (!reply) return SeatStatus::Unavailable;
    return Text(reply.get()) == "done" ? SeatStatus::Done : SeatStatus::Refused;
}

void RedisDirectory::Publish(const RoomListing& room) {
    // Stored before the call, so that a change made while Redis is away is what Register lists
    // after the outage.
    rooms[{room.version, room.name}] = room;
    Reply reply = Run(kListScript, ListingArgs(room));
    if (reply && Text(reply.get()) == "exists")
        Tell(fmt::format("room directory: room '{}' is listed by another node; it stays off the directory", room.name));
}

void RedisDirectory::Remove(std::string_view version, std::string_view room) {
    auto it = rooms.find(std::make_pair(std::string(version), std::string(room)));
    // Erased even when Redis is away, or the next Register would list the room again. The script
    // drops only a room this node owns, so another node's room of the same name stays.
    if (it != rooms.end()) rooms.erase(it);
    Run(kRemoveScript, {PoolKey(version), std::string(room), settings.nodeName});
}

std::vector<ListedRoom> RedisDirectory::Rooms(std::string_view version) {
    std::vector<ListedRoom> out;
    Reply reply = Run(kRoomsScript, {PoolKey(version)});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return out;
    // A room takes six entries: name, node, players, max, open and visible. The bound on i + 5
    // skips an incomplete tail: 13 entries give rooms at 0 and 6, and the last entry is ignored.
    for (size_t i = 0; i + 5 < reply->elements; i += 6) {
        redisReply** e = reply->element + i;
        out.push_back({std::string(Text(e[0])), std::string(Text(e[1])), Number(e[2]), Number(e[3]),
                       Text(e[4]) == "1", Text(e[5]) == "1"});
    }
    return out;
}

}  // namespace vorrel::net
