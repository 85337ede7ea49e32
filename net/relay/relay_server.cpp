/*
 * Runs the relay: it keeps connected peers, groups them by version into pools of rooms, and passes
 * their messages on. OnPacket charges the sender's budgets, parses each message and hands it to
 * Handle, whose handlers check it, change the room and answer through SendTo or Broadcast. These
 * only queue bytes per peer and list the peer in `dirty`; Flush or FlushOldest later gives them to
 * the sink. Update drives the timeouts. With a directory set, creating and joining rooms is
 * settled there first. The calls share `now`, the arena and `scratch` without a lock, so they must
 * not overlap.
 */
#include "net/relay/relay_server.h"

#include <algorithm>

#include <fmt/format.h>
#include <google/protobuf/arena.h>

namespace vorrel::net {

using Body = wire::ClientMessage;
using Out = wire::ServerMessage;

namespace {

/// Allows `rate` per second on average and `burst` at once.
struct TokenBucket {
    double tokens = 0;
    int64_t lastUs = 0;
    // Refills for the time passed, then charges, even if that takes the balance below zero. With
    // rate 100 and burst 200, 50 tokens grow to 100 in half a second; taking 120 leaves -20 and
    // gives false. A clock that stands still or runs back refills nothing.
    bool Take(double amount, double rate, double burst, int64_t nowUs) {
        if (nowUs > lastUs) {
            tokens = std::min(burst, tokens + rate * static_cast<double>(nowUs - lastUs) * 1e-6);
            lastUs = nowUs;
        }
        tokens -= amount;
        return tokens >= 0;
    }
};

// Attempts at a name of the node's own before a creation gives up: a generated name is only
// taken again when a client chose it for its room.
constexpr int kGeneratedNameAttempts = 16;

constexpr const char* kDirectoryUnavailable =
    "the cluster's room directory cannot be reached; matchmaking is refused until it is back";

}  // namespace

// A player's seat in a room. It can outlive the connection: an inactive actor keeps its number,
// properties and objects until its time runs out.
struct RelayServer::Actor {
    int number = 0;
    Peer* peer = nullptr;  // null while inactive
    std::string nickname;
    std::string userId;
    Properties properties;
    // Means something only while `peer` is null; Update removes the actor once this time is
    // reached.
    int64_t inactiveUntilUs = 0;
    bool Inactive() const { return peer == nullptr; }
};

// Keeps the message itself, so that it can be sent again to players who join later; HandleTransfer
// updates the owner in it. `order` is needed because the map sorts objects by view id, not by age.
struct RelayServer::Instantiation {
    uint64_t order = 0;
    wire::Instantiate message;
};

// Lives from OpenRoom to CloseIfEmpty and has at least one active actor in between. Its address
// stays fixed, since peers point to it.
struct RelayServer::Room {
    Pool* pool = nullptr;
    std::string name;
    // 0 means no limit.
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int playerTtlMs = 0;
    Properties properties;
    std::vector<std::string> listedKeys;
    int master = 0;
    // Only rises, so a number is not given twice in a room and pushing new actors at the back
    // keeps `actors` sorted. Starts at 1 because 0 stands for the room as owner.
    int nextActor = 1;
    std::vector<Actor> actors;  // by actor number
    /// Networked objects by their first view id, and every view id to that first one.
    std::map<int, Instantiation> objects;
    // Changes together with `objects`: each id here leads to an existing object, which OwnerOfView
    // and the handlers rely on when they look it up unchecked.
    std::unordered_map<int, int> viewToObject;
    uint64_t nextObjectOrder = 1;

    // Counts inactive actors too, so their seats stay reserved.
    bool Full() const { return maxPlayers > 0 && static_cast<int>(actors.size()) >= maxPlayers; }
    // -1 for an unknown view, since 0 is a real owner, the room.
    int OwnerOfView(int viewId) const {
        auto it = viewToObject.find(viewId);
        if (it == viewToObject.end()) return -1;
        return objects.at(it->second).message.owner();
    }
};

struct RelayServer::Pool {
    std::string version;
    // Held by pointer so that rooms stay in place when the vector grows or closes a gap.
    std::vector<std::unique_ptr<Room>> rooms;  // in order of creation
    /// Greeted peers of this version; a room always holds one, so the pool ends with its last peer.
    size_t peers = 0;
    // The last number used for a generated room name. It does not go back when rooms close.
    uint64_t roomsNamed = 0;
    Room* Find(std::string_view name) const {
        for (const auto& r : rooms)
            if (r->name == name) return r.get();
        return nullptr;
    }
};

// One connection. `room` and `actor` are set together by JoinPeer and cleared together by
// RemoveFromRoom, so a peer with a room has an actor in it.
struct RelayServer::Peer {
    PeerId id = 0;
    bool greeted = false;
    Pool* pool = nullptr;  // set by the greeting
    int64_t connectedUs = 0;
    std::string nickname;
    std::string userId;
    Room* room = nullptr;
    int actor = 0;
    TokenBucket messageBudget, byteBudget;
    Bytes reliableOut, unreliableOut;
    /// Unreliable messages queued since the last send, and where in unreliableOut those queued
    /// at each time start (one mark per time), for dropping the ones that waited too long.
    struct QueuedAt {
        size_t offset;
        size_t messagesBefore;
        int64_t us;
    };
    std::vector<QueuedAt> unreliableMarks;
    size_t unreliableMessages = 0;
    // True while the peer waits in `dirty`, which keeps it from being listed twice.
    bool queued = false;
};

RelayServer::RelayServer(RelaySink& s, RelaySettings settings_) : sink(s), settings(settings_) {
    // The arena takes this block as its first memory and keeps it through each Reset(), so most
    // parsing need not allocate. The block must outlive the arena and not be resized after this.
    arenaBlock.resize(64 * 1024);
    google::protobuf::ArenaOptions options;
    options.initial_block = arenaBlock.data();
    options.initial_block_size = arenaBlock.size();
    arena = std::make_unique<google::protobuf::Arena>(options);
}

// Defined here because Peer, Pool and the other nested types are complete only in this file.
RelayServer::~RelayServer() = default;

void RelayServer::OnConnected(PeerId id, int64_t nowUs) {
    now = nowUs;
    auto peer = std::make_unique<Peer>();
    peer->id = id;
    peer->connectedUs = nowUs;
    // Both budgets start full, so a new client may send a whole burst at once.
    peer->messageBudget = {settings.messageBurst, nowUs};
    peer->byteBudget = {settings.byteBurst, nowUs};
    peers[id] = std::move(peer);
    // Stays queued even if the peer greets or leaves; DropSilentPeers sorts that out when its turn
    // comes.
    connectedAt.emplace_back(nowUs, id);
}

// Null means that rooms are found and named in this server's own pools alone. The pointer is kept,
// so the directory must outlive its use here.
void RelayServer::SetDirectory(RoomDirectory* d) { directory = d; }

// An unknown id is ignored: DropPeer may have forgotten the peer already.
void RelayServer::OnDisconnected(PeerId id, int64_t nowUs) {
    now = nowUs;
    auto it = peers.find(id);
    if (it != peers.end()) ForgetPeer(*it->second);
}

// The channel plays no part: both kinds of packet obey the same limits. When this returns, the
// peer may be gone.
void RelayServer::OnPacket(PeerId id, Channel, std::span<const uint8_t> packet, int64_t nowUs) {
    now = nowUs;
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Peer& peer = *it->second;
    ++stats.packetsIn;
    // An empty packet costs a message like any other, so that a flood of them drops its sender.
    if (packet.empty()) {
        if (!peer.messageBudget.Take(1, settings.messagesPerSecond, settings.messageBurst, now)) DropPeer(peer);
        return;
    }
    // Size and byte budget are tested before anything is parsed, so a packet over either limit
    // costs no decoding.
    if (packet.size() > settings.maxPacketBytes ||
        !peer.byteBudget.Take(static_cast<double>(packet.size()), settings.bytesPerSecond, settings.byteBurst, now)) {
        DropPeer(peer);
        return;
    }
    PacketReader reader(packet);
    std::span<const uint8_t> bytes;
    while (reader.Next(bytes)) {
        ++stats.messagesIn;
        // Frees the previous message, so handlers must copy whatever they keep beyond their own
        // call, as HandleInstantiate does.
        arena->Reset();
        auto* message = google::protobuf::Arena::CreateMessage<wire::ClientMessage>(arena.get());
        // The charge comes before the parse, so a message that does not parse costs as much as a
        // good one.
        if (!peer.messageBudget.Take(1, settings.messagesPerSecond, settings.messageBurst, now) ||
            !message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) || !Handle(peer, *message)) {
            // Destroys the peer, so the loop must not go on: the rest of the packet is left
            // unread.
            DropPeer(peer);
            return;
        }
    }
    // The messages before the broken spot have already been carried out and stay in effect.
    if (reader.Broken()) DropPeer(peer);
}

void RelayServer::Update(int64_t nowUs) {
    now = nowUs;
    DropSilentPeers();
    if (directory) directory->Update(now);
    // A room always has an active player, so removing inactive ones never closes it.
    for (auto& [version, pool] : pools) {
        for (auto& room : pool->rooms) {
            // Collected first, because RemoveActor erases from the list being walked.
            std::vector<int> expired;
            for (const Actor& a : room->actors)
                if (a.Inactive() && a.inactiveUntilUs <= now) expired.push_back(a.number);
            for (int number : expired) RemoveActor(*room, number);
        }
    }
}

// With a timeout of 5,000,000, a peer that connected at 1,000,000 is dropped from 6,000,000 on
// unless it has greeted.
void RelayServer::DropSilentPeers() {
    // Peers connect in time order, so the oldest waits at the front.
    while (!connectedAt.empty() && connectedAt.front().first + settings.greetingTimeoutUs <= now) {
        const auto [connectedUs, id] = connectedAt.front();
        connectedAt.pop_front();
        auto it = peers.find(id);
        // The same id may by now belong to a newer connection, which the connection time tells
        // apart; the newer one has its own entry in the queue.
        if (it != peers.end() && it->second->connectedUs == connectedUs && !it->second->greeted) DropPeer(*it->second);
    }
}

void RelayServer::Flush() { FlushOldest(dirty.size(), now); }

// Serves the peers that have waited longest, at most `count` of them, so the sending can be spread
// over several calls. Time only moves forward here, even if the caller passes an older one.
void RelayServer::FlushOldest(size_t count, int64_t nowUs) {
    now = std::max(now, nowUs);
    for (; count > 0 && !dirty.empty(); --count) {
        Peer* peer = dirty.front();
        dirty.pop_front();
        SendQueued(*peer);
    }
}

// Does not touch `dirty`; the caller takes the peer out of it. The sink gets a view of the buffer,
// which is cleared right after, so it must be done with the bytes when Send returns.
void RelayServer::SendQueued(Peer& peer) {
    peer.queued = false;
    if (!peer.reliableOut.empty()) {
        sink.Send(peer.id, Channel::Reliable, peer.reliableOut);
        peer.reliableOut.clear();
        ++stats.packetsOut;
    }
    if (!peer.unreliableOut.empty()) {
        // Staleness is judged at sending, since the wait in the queue is what makes an update old.
        const size_t fresh = FreshUnreliableStart(peer);
        if (fresh < peer.unreliableOut.size()) {
            sink.Send(peer.id, Channel::Unreliable, std::span<const uint8_t>(peer.unreliableOut).subspan(fresh));
            ++stats.packetsOut;
        }
        peer.unreliableOut.clear();
        peer.unreliableMarks.clear();
        peer.unreliableMessages = 0;
    }
}

// Gives the offset where updates young enough to send begin. With a limit of 50,000 at time
// 200,000, a mark from 100,000 is stale and one from 160,000 is fresh; if the latter has offset
// 300 and four messages before it, sending starts at 300 and four are dropped. The cut falls
// between messages, because marks are set before appending.
size_t RelayServer::FreshUnreliableStart(const Peer& peer) {
    if (settings.staleUpdateUs <= 0) return 0;
    const auto& marks = peer.unreliableMarks;
    const auto fresh = std::find_if(marks.begin(), marks.end(),
                                    [&](const Peer::QueuedAt& mark) { return now - mark.us <= settings.staleUpdateUs; });
    const bool allStale = fresh == marks.end();
    const size_t dropped = allStale ? peer.unreliableMessages : fresh->messagesBefore;
    stats.staleDropped += dropped;
    // QueueFramed counted these as delivered when they were queued, so they are taken off again.
    stats.deliveries -= dropped;
    return allStale ? peer.unreliableOut.size() : fresh->offset;
}

size_t RelayServer::RoomCount(std::string_view appVersion) const {
    auto it = pools.find(appVersion);
    return it == pools.end() ? 0 : it->second->rooms.size();
}

// Lists inactive players too. An unknown version or room gives an empty list.
std::vector<int> RelayServer::ActorsIn(std::string_view appVersion, std::string_view roomName) const {
    std::vector<int> out;
    auto it = pools.find(appVersion);
    if (it == pools.end()) return out;
    if (Room* room = it->second->Find(roomName))
        for (const Actor& a : room->actors) out.push_back(a.number);
    return out;
}

// 0 when there is no such version or room; real actors start at 1.
int RelayServer::MasterOf(std::string_view appVersion, std::string_view roomName) const {
    auto it = pools.find(appVersion);
    if (it == pools.end()) return 0;
    Room* room = it->second->Find(roomName);
    return room ? room->master : 0;
}

// ---- dispatch ----

bool RelayServer::Handle(Peer& peer, wire::ClientMessage& m) {
    if (m.body_case() == Body::kHello) return HandleHello(peer, m.hello());
    if (!peer.greeted) return false;  // nothing before the greeting
    switch (m.body_case()) {
        case Body::kCreateRoom: HandleCreate(peer, m.create_room()); break;
        case Body::kJoinRoom: HandleJoin(peer, m.join_room()); break;
        case Body::kJoinRandom: HandleJoinRandom(peer, m.join_random()); break;
        case Body::kLeaveRoom: HandleLeave(peer, m.leave_room()); break;
        case Body::kSetRoomProperties: HandleRoomProperties(peer, m.set_room_properties()); break;
        case Body::kSetPlayerProperties: HandlePlayerProperties(peer, m.set_player_properties()); break;
        case Body::kSetNickname: HandleNickname(peer, m.set_nickname()); break;
        case Body::kSetRoomFlags: HandleRoomFlags(peer, m.set_room_flags()); break;
        case Body::kSetMasterClient: HandleSetMaster(peer, m.set_master_client()); break;
        case Body::kRemoteCall: HandleRemoteCall(peer, *m.mutable_remote_call()); break;
        case Body::kInstantiate: HandleInstantiate(peer, *m.mutable_instantiate()); break;
        case Body::kDestroy: HandleDestroy(peer, *m.mutable_destroy()); break;
        case Body::kTransferOwnership: HandleTransfer(peer, *m.mutable_transfer_ownership()); break;
        case Body::kStream: HandleStream(peer, *m.mutable_stream()); break;
        case Body::kPing: {
            wire::Pong pong;
            // Echoed unchanged, so the client can measure the round trip by its own clock.
            pong.set_client_time_us(m.ping().client_time_us());
            pong.set_server_time_us(now);
            SendTo(peer, Channel::Reliable, Out::kPong, pong);
            break;
        }
        case Body::kHello:
        case Body::BODY_NOT_SET: return false;
    }
    return true;
}

bool RelayServer::HandleHello(Peer& peer, const wire::Hello& m) {
    // A repeated greeting changes nothing, so a peer stays in one pool and is counted there once.
    if (peer.greeted) return true;
    if (!NameFits(m.app_version()) || !NameFits(m.nickname())) {
        Fail(peer, wire::FAILED_HELLO, ErrorCode::NameTooLong,
             "the version string or nickname is longer than " + std::to_string(settings.maxNameBytes) + " bytes");
        // False drops the peer, but DropPeer sends what is queued first, so the reason above still
        // goes out.
        return false;
    }
    // The first peer of a version creates its pool; ForgetPeer removes it with the last.
    auto& pool = pools[m.app_version()];
    if (!pool) {
        pool = std::make_unique<Pool>();
        pool->version = m.app_version();
    }
    ++pool->peers;
    peer.pool = pool.get();
    peer.greeted = true;
    peer.nickname = m.nickname();
    peer.userId = "user-" + std::to_string(++usersGreeted);
    wire::Welcome welcome;
    welcome.set_user_id(peer.userId);
    SendTo(peer, Channel::Reliable, Out::kWelcome, welcome);
    return true;
}

void RelayServer::HandleCreate(Peer& peer, const wire::CreateRoom& m) {
    if (peer.room) return Fail(peer, wire::FAILED_CREATE, ErrorCode::OperationNotAllowed, "already in a room");
    if (!NameFits(m.name()) || !KeysFit(m.properties()) ||
        !std::all_of(m.listed_keys().begin(), m.listed_keys().end(), [this](const std::string& key) { return NameFits(key); }))
        return Fail(peer, wire::FAILED_CREATE, ErrorCode::NameTooLong, "a room name or property key is too long");
    if (directory) return CreateListed(peer, m);
    Pool* pool = peer.pool;
    std::string name = m.name();
    // Only a name the client chose can fail as taken; an empty one gets a generated name below.
    if (!name.empty() && pool->Find(name))
        return Fail(peer, wire::FAILED_CREATE, ErrorCode::GameIdAlreadyExists, "a room of that name exists already");
    while (name.empty() || pool->Find(name)) name = "room-" + std::to_string(++pool->roomsNamed);
    OpenRoom(peer, MakeRoom(*pool, std::move(name), m));
}

// Only builds the room; nobody can find it until OpenRoom adds it to the pool, so CreateListed can
// still throw it away.
std::unique_ptr<RelayServer::Room> RelayServer::MakeRoom(Pool& pool, std::string name, const wire::CreateRoom& m) const {
    auto room = std::make_unique<Room>();
    room->pool = &pool;
    room->name = std::move(name);
    // Negative numbers become 0: no player limit here, and no inactive seats for the time to live
    // below.
    room->maxPlayers = std::max(0, m.max_players());
    room->open = m.is_open();
    room->visible = m.is_visible();
    room->playerTtlMs = std::max(0, m.player_ttl_ms());
    ApplyChanges(m.properties(), room->properties);
    room->listedKeys.assign(m.listed_keys().begin(), m.listed_keys().end());
    return room;
}

// The creator joins in the same step, so the room is never left without an active player, which
// Update relies on.
void RelayServer::OpenRoom(Peer& peer, std::unique_ptr<Room> room) {
    Room& ref = *room;
    peer.pool->rooms.push_back(std::move(room));
    JoinPeer(peer, ref, true);
}

// Claims the name in the directory before the room opens here, so a refusal leaves no room behind.
// A name chosen by the client gets one attempt, as trying again would give the same answer; a
// generated one moves on to the next number.
void RelayServer::CreateListed(Peer& peer, const wire::CreateRoom& m) {
    Pool& pool = *peer.pool;
    const bool named = !m.name().empty();
    for (int attempt = 0; attempt < kGeneratedNameAttempts; ++attempt) {
        // Names the relay gives start with the node's name, so no two nodes give the same one.
        std::string name = named ? m.name() : fmt::format("{}-{}", directory->NodeName(), ++pool.roomsNamed);
        if (pool.Find(name)) {
            if (named) break;
            continue;
        }
        std::unique_ptr<Room> room = MakeRoom(pool, std::move(name), m);
        RoomListing listing = Listing(*room);
        // Listing counts the actors, and there are none before OpenRoom. The creator is counted
        // now, so no second listing is needed after joining.
        listing.players = 1;  // the creator
        const SeatStatus status = directory->Create(listing);
        if (status == SeatStatus::Done) return OpenRoom(peer, std::move(room));
        if (status != SeatStatus::Exists)
            return Fail(peer, wire::FAILED_CREATE, ErrorCode::DirectoryUnavailable, kDirectoryUnavailable);
        if (named) break;
    }
    Fail(peer, wire::FAILED_CREATE, ErrorCode::GameIdAlreadyExists, "a room of that name exists already");
}

void RelayServer::HandleJoin(Peer& peer, const wire::JoinRoom& m) {
    if (peer.room) return Fail(peer, wire::FAILED_JOIN, ErrorCode::OperationNotAllowed, "already in a room");
    if (!NameFits(m.name()) || !NameFits(m.ticket()))
        return Fail(peer, wire::FAILED_JOIN, ErrorCode::NameTooLong, "the room name or ticket is too long");
    // May be null. A ticket is good only for a room on this node, while a join by name through the
    // directory does not need the room to be here.
    Room* room = peer.pool->Find(m.name());
    if (directory) {
        if (!m.ticket().empty()) return JoinWithTicket(peer, room, m);
        return JoinListed(peer, wire::FAILED_JOIN, directory->JoinNamed(peer.pool->version, m.name()));
    }
    if (!room) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameDoesNotExist, "no room of that name");
    if (!room->open) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameClosed, "the room is closed");
    if (room->Full()) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameFull, "the room is full");
    JoinPeer(peer, *room, false);
}

void RelayServer::JoinWithTicket(Peer& peer, Room* room, const wire::JoinRoom& m) {
    // The room is checked again here: it may have closed while the client was on its way.
    if (!room) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameDoesNotExist, "no room of that name");
    if (!room->open) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameClosed, "the room is closed");
    if (room->Full()) return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameFull, "the room is full");
    // Asked last, once the room here is known to have space for the player.
    switch (directory->ClaimSeat(peer.pool->version, room->name, m.ticket())) {
        case SeatStatus::Done: return JoinPeer(peer, *room, false);
        case SeatStatus::Unavailable:
            return Fail(peer, wire::FAILED_JOIN, ErrorCode::DirectoryUnavailable, kDirectoryUnavailable);
        default: return Fail(peer, wire::FAILED_JOIN, ErrorCode::GameFull, "no seat is held for this ticket");
    }
}

// Acts on the directory's answer for joins by name and at random alike; `operation` picks the
// error code and tells the client which request failed.
void RelayServer::JoinListed(Peer& peer, wire::FailedOperation operation, const Seat& seat) {
    switch (seat.status) {
        case SeatStatus::Here: {
            Room* room = peer.pool->Find(seat.room);
            // Nothing is published after the join, because the directory has already counted this
            // seat.
            if (room && room->open && !room->Full()) return JoinPeer(peer, *room, false);
            // The directory counted a seat this node does not have: it learns the room as it is.
            if (room)
                Publish(*room);
            else
                directory->Remove(peer.pool->version, seat.room);
            return Fail(peer, operation,
                        operation == wire::FAILED_JOIN_RANDOM ? ErrorCode::NoRandomMatchFound : ErrorCode::GameDoesNotExist,
                        "the room is gone");
        }
        case SeatStatus::Elsewhere: {
            // Without an address the client could not be sent anywhere, so this ends as an
            // unavailable directory below.
            if (seat.address.empty()) break;
            // The client stays connected and joins nothing here; it takes the ticket to the other
            // node, where JoinWithTicket redeems it.
            wire::Redirect redirect;
            redirect.set_address(seat.address);
            redirect.set_room(seat.room);
            redirect.set_ticket(seat.ticket);
            return SendTo(peer, Channel::Reliable, Out::kRedirect, redirect);
        }
        case SeatStatus::NoRoom:
            if (operation == wire::FAILED_JOIN_RANDOM)
                return Fail(peer, operation, ErrorCode::NoRandomMatchFound, "no open room matches");
            return Fail(peer, operation, ErrorCode::GameDoesNotExist, "no room of that name");
        case SeatStatus::Closed: return Fail(peer, operation, ErrorCode::GameClosed, "the room is closed");
        case SeatStatus::Full: return Fail(peer, operation, ErrorCode::GameFull, "the room is full");
        default: break;
    }
    Fail(peer, operation, ErrorCode::DirectoryUnavailable, kDirectoryUnavailable);
}

void RelayServer::HandleJoinRandom(Peer& peer, const wire::JoinRandom& m) {
    if (peer.room) return Fail(peer, wire::FAILED_JOIN_RANDOM, ErrorCode::OperationNotAllowed, "already in a room");
    if (!KeysFit(m.filter()))
        return Fail(peer, wire::FAILED_JOIN_RANDOM, ErrorCode::NameTooLong, "a property key is too long");
    if (directory) {
        Properties filter;
        FromWire(m.filter(), filter);
        return JoinListed(peer, wire::FAILED_JOIN_RANDOM,
                          directory->JoinRandom(peer.pool->version, filter, m.expected_max_players()));
    }
    PropertyValue wanted;
    // The oldest room that fits, so that rooms fill up before new ones are used.
    for (const auto& room : peer.pool->rooms) {
        if (!room->open || !room->visible || room->Full()) continue;
        // 0 asks for any size; otherwise the limit must be exactly the same, not merely large
        // enough.
        if (m.expected_max_players() != 0 && room->maxPlayers != m.expected_max_players()) continue;
        bool matches = true;
        for (const auto& f : m.filter()) {
            FromWire(f.value(), wanted);
            const PropertyValue* held = FindProperty(room->properties, f.key());
            // A property counts only if the room lists its key: a room holding map = 2 without
            // listing map does not match a filter on map = 2. A filter entry without a value
            // matches no room, since rooms store no nulls.
            bool listed = std::find(room->listedKeys.begin(), room->listedKeys.end(), f.key()) != room->listedKeys.end();
            if (!listed || !held || !(*held == wanted)) {
                matches = false;
                break;
            }
        }
        if (matches) return JoinPeer(peer, *room, false);
    }
    Fail(peer, wire::FAILED_JOIN_RANDOM, ErrorCode::NoRandomMatchFound, "no open room matches");
}

void RelayServer::HandleLeave(Peer& peer, const wire::LeaveRoom& m) {
    // Ignored without an answer or a refusal when the peer is in no room.
    if (!peer.room) return;
    RemoveFromRoom(peer, m.become_inactive());
    // Sent after the removal, which may already have closed and destroyed the room.
    SendTo(peer, Channel::Reliable, Out::kLeft, wire::Left());
}

void RelayServer::HandleRoomProperties(Peer& peer, const wire::SetRoomProperties& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "room properties outside a room");
    if (!KeysFit(m.changes()) || !KeysFit(m.expected())) return Refuse(peer, "a property key that is too long");
    // The conditions are all tested before anything changes, so an update happens whole or not at
    // all. If two players both expect turn = 3 and set turn = 4, the first succeeds and the second
    // is refused.
    PropertyValue expected;
    for (const auto& e : m.expected()) {
        FromWire(e.value(), expected);
        const PropertyValue* held = FindProperty(room->properties, e.key());
        // An expected null means that the key must be absent.
        if (held ? !(*held == expected) : !expected.IsNull()) return Refuse(peer, "room property condition");
    }
    ApplyChanges(m.changes(), room->properties);
    if (ListsAny(*room, m.changes())) Publish(*room);
    wire::RoomPropertiesChanged out;
    *out.mutable_changes() = m.changes();
    out.set_sender(peer.actor);
    // The sender gets it too, so all players see property changes in the same order.
    Broadcast(*room, Channel::Reliable, Out::kRoomProperties, out, nullptr);
}

void RelayServer::HandlePlayerProperties(Peer& peer, const wire::SetPlayerProperties& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "player properties outside a room");
    if (!KeysFit(m.changes())) return Refuse(peer, "a property key that is too long");
    // Not tested for null, because a peer in a room has an actor there.
    Actor* actor = FindActor(*room, peer.actor);
    ApplyChanges(m.changes(), actor->properties);
    wire::PlayerPropertiesChanged out;
    out.set_actor(peer.actor);
    *out.mutable_changes() = m.changes();
    Broadcast(*room, Channel::Reliable, Out::kPlayerProperties, out, nullptr);
}

void RelayServer::HandleNickname(Peer& peer, const wire::SetNickname& m) {
    if (!NameFits(m.nickname())) return Refuse(peer, "a nickname that is too long");
    // Kept on the peer as well, so it applies to rooms joined later; outside a room this is all
    // that happens.
    peer.nickname = m.nickname();
    Room* room = RoomOf(peer);
    if (!room) return;
    FindActor(*room, peer.actor)->nickname = peer.nickname;
    wire::PlayerPropertiesChanged out;
    out.set_actor(peer.actor);
    out.set_nickname(peer.nickname);
    Broadcast(*room, Channel::Reliable, Out::kPlayerProperties, out, nullptr);
}

// Changes and reports only the flags the message carries. Setting the limit below the present
// number of players removes nobody; it only keeps new ones out.
void RelayServer::HandleRoomFlags(Peer& peer, const wire::SetRoomFlags& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "room flags outside a room");
    wire::RoomFlagsChanged out;
    if (m.has_is_open()) out.set_is_open(room->open = m.is_open());
    if (m.has_is_visible()) out.set_is_visible(room->visible = m.is_visible());
    // Stores and sends the same corrected number: -3 becomes 0, no limit, on both sides.
    if (m.has_max_players()) out.set_max_players(room->maxPlayers = std::max(0, m.max_players()));
    Publish(*room);
    Broadcast(*room, Channel::Reliable, Out::kRoomFlags, out, nullptr);
}

void RelayServer::HandleSetMaster(Peer& peer, const wire::SetMasterClient& m) {
    Room* room = RoomOf(peer);
    if (!room || !IsMaster(peer)) return Refuse(peer, "naming a master without being master");
    Actor* target = FindActor(*room, m.actor());
    // An inactive player has no connection and could not do the master's work.
    if (!target || target->Inactive()) return Refuse(peer, "naming a master who is not here");
    if (room->master == m.actor()) return;
    room->master = m.actor();
    wire::MasterSwitched out;
    out.set_actor(room->master);
    Broadcast(*room, Channel::Reliable, Out::kMasterSwitched, out, nullptr);
}

void RelayServer::HandleRemoteCall(Peer& peer, wire::RemoteCall& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "remote call outside a room");
    // Overwrites what the client wrote, so receivers can rely on the number. The call is passed on
    // and not stored, so players who join later do not get it.
    m.set_sender(peer.actor);
    switch (m.target()) {
        case wire::MASTER:
            // Without a connected master the call is dropped and the sender is not told.
            if (Actor* master = FindActor(*room, room->master); master && master->peer)
                SendTo(*master->peer, Channel::Reliable, Out::kRemoteCall, m);
            break;
        case wire::ALL_VIA_SERVER: Broadcast(*room, Channel::Reliable, Out::kRemoteCall, m, nullptr); break;
        // The sender is left out for All as well as Others: for All it has already run the call
        // itself.
        default: Broadcast(*room, Channel::Reliable, Out::kRemoteCall, m, &peer); break;
    }
}

void RelayServer::HandleInstantiate(Peer& peer, wire::Instantiate& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "instantiation outside a room");
    if (m.view_ids().empty() || m.path().empty()) return Refuse(peer, "instantiation without views or path");
    if (m.room_object() && !IsMaster(peer)) return Refuse(peer, "room object from a client that is not master");
    for (int id : m.view_ids()) {
        // Actor 3 may use 30001 to 39999, not 30000 itself; room objects take 5000 to 9999. All
        // ids are checked before any is stored, so a refusal leaves no half-made object.
        bool inRange = m.room_object() ? IsRoomObjectViewId(id) : (ViewBlockOf(id) == peer.actor && id % kViewIdsPerActor != 0);
        if (!inRange || room->viewToObject.count(id)) return Refuse(peer, "instantiation with a view id that is not the sender's");
    }
    // Set here rather than taken from the client, since Controls later decides by it who may move
    // or destroy the object.
    m.set_owner(m.room_object() ? kRoomOwner : peer.actor);
    const int key = m.view_ids(0);
    Instantiation& object = room->objects[key];
    object.order = room->nextObjectOrder++;
    // A copy, because the message lives in the arena and is gone with the next one.
    object.message = m;
    for (int id : m.view_ids()) room->viewToObject[id] = key;
    Broadcast(*room, Channel::Reliable, Out::kInstantiate, m, &peer);
}

// Any view id of an object names the whole object. Scene views are not in the table, so they
// cannot be destroyed this way.
void RelayServer::HandleDestroy(Peer& peer, wire::Destroy& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "destroy outside a room");
    auto it = room->viewToObject.find(m.view_id());
    if (it == room->viewToObject.end()) return Refuse(peer, "destroy of an unknown object");
    const int key = it->second;
    auto object = room->objects.find(key);
    if (!Controls(peer, object->second.message.owner())) return Refuse(peer, "destroy of another player's object");
    // The ids are read from the object's own message, so they must go before the object does.
    for (int id : object->second.message.view_ids()) room->viewToObject.erase(id);
    room->objects.erase(object);
    // Receivers are told the first view id, whichever one the sender used.
    m.set_view_id(key);
    m.set_sender(peer.actor);
    Broadcast(*room, Channel::Reliable, Out::kDestroy, m, &peer);
}

void RelayServer::HandleTransfer(Peer& peer, wire::TransferOwnership& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "ownership outside a room");
    auto it = room->viewToObject.find(m.view_id());
    if (it == room->viewToObject.end()) return Refuse(peer, "ownership of an unknown object");
    Instantiation& object = room->objects.at(it->second);
    if (!Controls(peer, object.message.owner())) return Refuse(peer, "taking over another player's object");
    if (m.new_owner() != kRoomOwner) {
        Actor* target = FindActor(*room, m.new_owner());
        if (!target || target->Inactive()) return Refuse(peer, "ownership to a player who is not here");
    }
    // Changes the stored message, so players who join later see the present owner, and RemoveActor
    // removes the object with its new owner rather than its maker. The view ids stay in the
    // maker's block.
    object.message.set_owner(m.new_owner());
    m.set_view_id(it->second);
    m.set_sender(peer.actor);
    Broadcast(*room, Channel::Reliable, Out::kTransferOwnership, m, &peer);
}

// Drops single views the sender may not move instead of refusing the batch. Allowed views are
// swapped to the front in their order and the rest cut off: if view 1 of 0 to 3 is refused, 2 and
// 3 move up and one element is deleted.
void RelayServer::HandleStream(Peer& peer, wire::StreamBatch& m) {
    Room* room = RoomOf(peer);
    if (!room) return Refuse(peer, "stream outside a room");
    auto* views = m.mutable_views();
    int kept = 0;
    for (int i = 0; i < views->size(); ++i) {
        const int id = views->Get(i).view_id();
        // Scene views have no stored object; they belong to the room, so only the master may
        // stream them.
        const int owner = IsSceneViewId(id) ? kRoomOwner : room->OwnerOfView(id);
        if (owner < 0 || !Controls(peer, owner)) {
            ++stats.refused;
            continue;
        }
        if (kept != i) views->SwapElements(kept, i);
        ++kept;
    }
    if (kept == 0) return;
    if (kept < views->size()) views->DeleteSubrange(kept, views->size() - kept);
    m.set_sender(peer.actor);
    Broadcast(*room, Channel::Unreliable, Out::kStream, m, &peer);
}

// ---- rooms ----

void RelayServer::JoinPeer(Peer& peer, Room& room, bool created) {
    Actor actor;
    actor.number = room.nextActor++;
    actor.peer = &peer;
    actor.nickname = peer.nickname;
    actor.userId = peer.userId;
    room.actors.push_back(std::move(actor));
    peer.room = &room;
    peer.actor = room.actors.back().number;
    // The creator of a new room becomes its master here.
    if (room.master == 0) room.master = peer.actor;

    auto fillPlayer = [](const Actor& a, wire::PlayerInfo* out) {
        out->set_actor(a.number);
        out->set_nickname(a.nickname);
        out->set_inactive(a.Inactive());
        out->set_user_id(a.userId);
        ToWire(a.properties, out->mutable_properties());
    };
    wire::Joined joined;
    joined.set_local_actor(peer.actor);
    joined.set_created(created);
    wire::RoomInfo* info = joined.mutable_room();
    info->set_name(room.name);
    info->set_max_players(room.maxPlayers);
    info->set_is_open(room.open);
    info->set_is_visible(room.visible);
    ToWire(room.properties, info->mutable_properties());
    for (const auto& key : room.listedKeys) info->add_listed_keys(key);
    info->set_master_actor(room.master);
    // Includes the newcomer itself, which finds its own entry by the local actor number.
    for (const Actor& a : room.actors) fillPlayer(a, info->add_players());
    SendTo(peer, Channel::Reliable, Out::kJoined, joined);

    // Objects already in the room, in the order they were made.
    std::vector<const Instantiation*> ordered;
    for (const auto& [key, object] : room.objects) ordered.push_back(&object);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->order < b->order; });
    // The stored message carries the present owner, so transfers made earlier need not be
    // replayed.
    for (const Instantiation* object : ordered) SendTo(peer, Channel::Reliable, Out::kInstantiate, object->message);

    wire::PlayerEntered entered;
    fillPlayer(room.actors.back(), entered.mutable_player());
    Broadcast(room, Channel::Reliable, Out::kPlayerEntered, entered, &peer);
}

// The room may be destroyed when this returns. The peer is detached first, so nothing that follows
// takes it for a member.
void RelayServer::RemoveFromRoom(Peer& peer, bool becomeInactive) {
    Room& room = *peer.room;
    const int number = peer.actor;
    peer.room = nullptr;
    peer.actor = 0;
    if (becomeInactive && room.playerTtlMs > 0) {
        Actor* actor = FindActor(room, number);
        // From here Broadcast skips the leaver and the actor no longer points to a peer that may
        // soon be destroyed.
        actor->peer = nullptr;
        // Widened before multiplying, since milliseconds times 1000 soon exceed an int: 30,000 ms
        // gives 30,000,000 us, but 3,000,000 ms would overflow.
        actor->inactiveUntilUs = now + static_cast<int64_t>(room.playerTtlMs) * 1000;
        wire::PlayerLeft left;
        left.set_actor(number);
        left.set_inactive(true);
        Broadcast(room, Channel::Reliable, Out::kPlayerLeft, left, nullptr);
        if (room.master == number) ChooseMaster(room);
        // Nothing is published if the room stays, because an inactive player still fills its seat.
        CloseIfEmpty(room);
        return;
    }
    RemoveActor(room, number);
}

// Serves players who leave and inactive ones whose time is up. Callers must not use the room
// afterwards without knowing that an active player remains.
void RelayServer::RemoveActor(Room& room, int number) {
    std::erase_if(room.actors, [number](const Actor& a) { return a.number == number; });
    // The leaver's objects go with it; room objects stay with the room.
    for (auto it = room.objects.begin(); it != room.objects.end();) {
        if (it->second.message.owner() == number) {
            for (int id : it->second.message.view_ids()) room.viewToObject.erase(id);
            it = room.objects.erase(it);
        } else {
            ++it;
        }
    }
    // Stands for the removal of the objects too: no Destroy is sent for them.
    wire::PlayerLeft left;
    left.set_actor(number);
    Broadcast(room, Channel::Reliable, Out::kPlayerLeft, left, nullptr);
    if (room.master == number) ChooseMaster(room);
    // Publishing comes second, because a closed room no longer exists and its listing is already
    // removed.
    if (!CloseIfEmpty(room)) Publish(room);
}

// True means that the room has been destroyed, along with any inactive actors, and the reference
// must not be used again.
bool RelayServer::CloseIfEmpty(Room& room) {
    if (std::any_of(room.actors.begin(), room.actors.end(), [](const Actor& a) { return !a.Inactive(); })) return false;
    // Must come before the erase, as the name belongs to the room.
    if (directory) directory->Remove(room.pool->version, room.name);
    auto& rooms = room.pool->rooms;
    std::erase_if(rooms, [&room](const auto& r) { return r.get() == &room; });
    return true;
}

RoomListing RelayServer::Listing(const Room& room) const {
    RoomListing listing;
    listing.version = room.pool->version;
    listing.name = room.name;
    listing.maxPlayers = room.maxPlayers;
    listing.open = room.open;
    listing.visible = room.visible;
    // Counts inactive seats, as Full() does, so the directory and the room agree on when it is
    // full.
    listing.players = static_cast<int>(room.actors.size());
    for (const std::string& key : room.listedKeys)
        if (const PropertyValue* value = FindProperty(room.properties, key)) listing.listed[key] = *value;
    return listing;
}

void RelayServer::Publish(const Room& room) {
    if (directory) directory->Publish(Listing(room));
}

// False without a directory. Changes to unlisted keys are not part of the listing, so they need no
// publishing.
bool RelayServer::ListsAny(const Room& room, const google::protobuf::RepeatedPtrField<wire::Property>& changes) const {
    return directory && std::any_of(changes.begin(), changes.end(), [&room](const wire::Property& change) {
               return std::find(room.listedKeys.begin(), room.listedKeys.end(), change.key()) != room.listedKeys.end();
           });
}

// Takes the active player with the lowest number: with 1 inactive and 3 and 5 present, it is 3.
// With nobody active the master stays 0 and nothing is sent; the caller then closes the room.
void RelayServer::ChooseMaster(Room& room) {
    room.master = 0;
    for (const Actor& a : room.actors)
        if (!a.Inactive()) {
            room.master = a.number;
            break;
        }
    if (room.master == 0) return;
    wire::MasterSwitched out;
    out.set_actor(room.master);
    Broadcast(room, Channel::Reliable, Out::kMasterSwitched, out, nullptr);
}

// The order matters: the room lives in the pool, so the peer leaves it before the pool may go, and
// `dirty` must lose its pointer before the peer is destroyed. The seat is given up at once, even
// where the room keeps inactive players.
void RelayServer::ForgetPeer(Peer& peer) {
    if (peer.room) RemoveFromRoom(peer, false);
    // A peer that has not greeted has no pool and was not counted.
    if (peer.pool && --peer.pool->peers == 0) pools.erase(pools.find(peer.pool->version));
    std::erase(dirty, &peer);
    peers.erase(peer.id);
}

// Destroys the peer, so callers must not touch the reference again.
void RelayServer::DropPeer(Peer& peer) {
    ++stats.peersDropped;
    // Copied, since the peer is gone by the time the sink needs it.
    const PeerId id = peer.id;
    // What was answered before the fault (a refusal that says why) still reaches the peer.
    SendQueued(peer);
    ForgetPeer(peer);
    // Comes last, so if the sink reports the disconnection back, the id is already unknown and
    // ignored.
    sink.Disconnect(id);
}

bool RelayServer::KeysFit(const google::protobuf::RepeatedPtrField<wire::Property>& entries) const {
    return std::all_of(entries.begin(), entries.end(), [this](const wire::Property& p) { return NameFits(p.key()); });
}

// Answers the client and nothing more; the connection stays open unless the handler's result ends
// it.
void RelayServer::Fail(Peer& peer, wire::FailedOperation operation, int code, std::string_view text) {
    wire::OperationFailed out;
    out.set_operation(operation);
    out.set_code(code);
    out.set_message(std::string(text));
    SendTo(peer, Channel::Reliable, Out::kFailed, out);
}

// The sender gets no answer; the refusal shows only in the statistics.
void RelayServer::Refuse(Peer&, std::string_view) { ++stats.refused; }

// ---- sending ----

void RelayServer::QueueFramed(Peer& peer, Channel channel, std::span<const uint8_t> framed) {
    if (channel == Channel::Unreliable && settings.staleUpdateUs > 0) {
        // Set before the bytes are appended, so the mark points at the first message of this time.
        // Two messages at one time share a mark; a third at a later time gets its own, with two
        // messages before it.
        if (peer.unreliableMarks.empty() || peer.unreliableMarks.back().us != now)
            peer.unreliableMarks.push_back({peer.unreliableOut.size(), peer.unreliableMessages, now});
        ++peer.unreliableMessages;
    }
    AppendFramed(channel == Channel::Reliable ? peer.reliableOut : peer.unreliableOut, framed);
    ++stats.deliveries;
    if (!peer.queued) {
        peer.queued = true;
        // Joins at the back when the first bytes are queued; later ones do not move the peer, so
        // FlushOldest serves by waiting time.
        dirty.push_back(&peer);
    }
}

void RelayServer::SendTo(Peer& peer, Channel channel, int field, const google::protobuf::MessageLite& body) {
    scratch.clear();
    AppendMessage(scratch, field, body);
    QueueFramed(peer, channel, scratch);
}

// Serializes the message once and copies the same bytes to each connected player. Inactive ones
// are skipped and do not get it later; a null `except` leaves nobody out.
void RelayServer::Broadcast(Room& room, Channel channel, int field, const google::protobuf::MessageLite& body,
                            const Peer* except) {
    scratch.clear();
    AppendMessage(scratch, field, body);
    for (Actor& a : room.actors)
        if (a.peer && a.peer != except) QueueFramed(*a.peer, channel, scratch);
}

RelayServer::Room* RelayServer::RoomOf(const Peer& peer) const { return peer.room; }

// The pointer is good only until actors are added or removed, so code that does either keeps the
// number instead.
RelayServer::Actor* RelayServer::FindActor(Room& room, int number) const {
    for (Actor& a : room.actors)
        if (a.number == number) return &a;
    return nullptr;
}

bool RelayServer::IsMaster(const Peer& peer) const { return peer.room && peer.room->master == peer.actor; }

// What belongs to the room follows the master, whoever that is at the moment. An object owned by
// actor 3 obeys actor 3 alone, not even the master.
bool RelayServer::Controls(const Peer& peer, int owner) const {
    return owner == kRoomOwner ? IsMaster(peer) : owner == peer.actor;
}

}  // namespace vorrel::net
