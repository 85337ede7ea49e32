// The relay server: pools of rooms per application version, players with actor numbers, the
// master client, room and player properties, remote calls, networked instantiation and state
// streams. It knows nothing of any game's rules.
//
// The server is driven from outside: a transport reports peers and packets, and Flush() hands
// every peer its batched answers. It stamps every message it forwards with the real sender and
// refuses what a sender may not do; a peer that sends bytes that do not parse, goes over the
// size or rate limits, or does not greet in time, is disconnected without disturbing anyone else.
//
// A relay may be one node of a cluster (SetDirectory): its matchmaking is then decided in the
// room directory the nodes share, a client whose room is on another node is sent there with a
// ticket for its seat, and the relay lists its rooms in the directory as they change.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/core/property_value.h"
#include "net/core/wire.h"
#include "net/relay/room_directory.h"
#include "net/transport/transport.h"

namespace google::protobuf {
class Arena;
}

namespace vorrel::net {

struct RelaySettings {
    /// A larger packet drops its sender.
    size_t maxPacketBytes = kMaxPacketBytes;
    /// Sustained and burst message rate per peer; going over drops the peer.
    double messagesPerSecond = 1000;
    double messageBurst = 2000;
    /// Sustained and burst byte rate per peer.
    double bytesPerSecond = 512 * 1024;
    double byteBurst = 1024 * 1024;
    /// The longest version string, room name, property key or nickname a peer may send, in bytes.
    size_t maxNameBytes = kMaxNameBytes;
    /// A peer that has not greeted this long after connecting is dropped, so that silent
    /// connections cannot hold the relay's places.
    int64_t greetingTimeoutUs = 5'000'000;
    /// A state update that has waited this long for its recipient's turn to be sent is dropped
    /// instead of sent: a relay past its capacity then still delivers fresh updates within this
    /// time and drops the stale ones, rather than delivering every update later and later. Only
    /// unreliable messages are dropped; 0 keeps every one however long it waits.
    int64_t staleUpdateUs = 20'000;
};

struct RelayStats {
    uint64_t packetsIn = 0;
    uint64_t messagesIn = 0;
    /// Messages handed to peers (one per recipient).
    uint64_t deliveries = 0;
    uint64_t packetsOut = 0;
    /// Operations refused because the sender may not do them.
    uint64_t refused = 0;
    /// Peers dropped for bad bytes or over the limits.
    uint64_t peersDropped = 0;
    /// Deliveries of state updates dropped because they waited longer than staleUpdateUs.
    uint64_t staleDropped = 0;
};

class RelayServer {
public:
    explicit RelayServer(RelaySink& sink, RelaySettings settings = {});
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    void OnConnected(PeerId peer, int64_t nowUs);
    void OnPacket(PeerId peer, Channel channel, std::span<const uint8_t> packet, int64_t nowUs);
    void OnDisconnected(PeerId peer, int64_t nowUs);
    /// Makes this relay a node of the cluster whose rooms `directory` holds (null: alone again).
    /// Set before the first peer connects; the directory must outlive the relay's use of it.
    void SetDirectory(RoomDirectory* directory);
    /// Drops peers that have not greeted in time and removes players whose time as inactive
    /// players has run out.
    void Update(int64_t nowUs);
    /// Sends every peer what was queued for it since the last flush.
    void Flush();
    /// Sends at most `count` peers what was queued for them, those whose oldest message has
    /// waited longest first, so that a transport can send a little at a time between reads.
    /// `nowUs` is the time of sending, from the clock of OnPacket's times.
    void FlushOldest(size_t count, int64_t nowUs);
    /// Peers with something queued for them.
    size_t WaitingPeers() const { return dirty.size(); }

    const RelayStats& Stats() const { return stats; }
    size_t PeerCount() const { return peers.size(); }
    /// Version strings with a greeted peer or a room.
    size_t PoolCount() const { return pools.size(); }
    size_t RoomCount(std::string_view appVersion) const;
    /// Actor numbers in a room, or empty when there is no such room.
    std::vector<int> ActorsIn(std::string_view appVersion, std::string_view roomName) const;
    int MasterOf(std::string_view appVersion, std::string_view roomName) const;

private:
    struct Peer;
    struct Room;
    struct Pool;
    struct Actor;
    struct Instantiation;

    bool Handle(Peer& peer, wire::ClientMessage& message);
    /// False when the greeting is refused (the peer is then dropped).
    bool HandleHello(Peer& peer, const wire::Hello& m);
    void HandleCreate(Peer& peer, const wire::CreateRoom& m);
    void HandleJoin(Peer& peer, const wire::JoinRoom& m);
    void HandleJoinRandom(Peer& peer, const wire::JoinRandom& m);
    void HandleLeave(Peer& peer, const wire::LeaveRoom& m);
    void HandleRoomProperties(Peer& peer, const wire::SetRoomProperties& m);
    void HandlePlayerProperties(Peer& peer, const wire::SetPlayerProperties& m);
    void HandleNickname(Peer& peer, const wire::SetNickname& m);
    void HandleRoomFlags(Peer& peer, const wire::SetRoomFlags& m);
    void HandleSetMaster(Peer& peer, const wire::SetMasterClient& m);
    void HandleRemoteCall(Peer& peer, wire::RemoteCall& m);
    void HandleInstantiate(Peer& peer, wire::Instantiate& m);
    void HandleDestroy(Peer& peer, wire::Destroy& m);
    void HandleTransfer(Peer& peer, wire::TransferOwnership& m);
    void HandleStream(Peer& peer, wire::StreamBatch& m);

    std::unique_ptr<Room> MakeRoom(Pool& pool, std::string name, const wire::CreateRoom& m) const;
    void OpenRoom(Peer& peer, std::unique_ptr<Room> room);
    /// Matchmaking through the cluster's directory.
    void CreateListed(Peer& peer, const wire::CreateRoom& m);
    void JoinListed(Peer& peer, wire::FailedOperation operation, const Seat& seat);
    void JoinWithTicket(Peer& peer, Room* room, const wire::JoinRoom& m);
    RoomListing Listing(const Room& room) const;
    /// Tells the directory how the room stands now (when the relay is a node of a cluster).
    void Publish(const Room& room);
    bool ListsAny(const Room& room, const google::protobuf::RepeatedPtrField<wire::Property>& changes) const;

    void JoinPeer(Peer& peer, Room& room, bool created);
    void RemoveFromRoom(Peer& peer, bool becomeInactive);
    void RemoveActor(Room& room, int actorNumber);
    void ChooseMaster(Room& room);
    /// True when the room had no active player left and is gone.
    bool CloseIfEmpty(Room& room);
    /// Takes the peer out of its room and its pool and forgets it.
    void ForgetPeer(Peer& peer);
    void DropPeer(Peer& peer);
    void DropSilentPeers();
    bool NameFits(std::string_view name) const { return name.size() <= settings.maxNameBytes; }
    bool KeysFit(const google::protobuf::RepeatedPtrField<wire::Property>& entries) const;
    void Fail(Peer& peer, wire::FailedOperation operation, int code, std::string_view text);
    void Refuse(Peer& peer, std::string_view what);

    void SendTo(Peer& peer, Channel channel, int field, const google::protobuf::MessageLite& body);
    /// Encodes once and queues for every active player of the room but `except`.
    void Broadcast(Room& room, Channel channel, int field, const google::protobuf::MessageLite& body,
                   const Peer* except);
    void QueueFramed(Peer& peer, Channel channel, std::span<const uint8_t> framed);
    void SendQueued(Peer& peer);
    /// Where the unreliable messages that have not waited longer than staleUpdateUs start in
    /// the peer's queue; the messages before it are counted as dropped.
    size_t FreshUnreliableStart(const Peer& peer);

    Room* RoomOf(const Peer& peer) const;
    Actor* FindActor(Room& room, int actorNumber) const;
    bool IsMaster(const Peer& peer) const;
    /// True when `peer` may stream to, destroy or hand over the object owned by `owner`.
    bool Controls(const Peer& peer, int owner) const;

    RelaySink& sink;
    RelaySettings settings;
    RoomDirectory* directory = nullptr;
    RelayStats stats;
    int64_t now = 0;
    uint64_t usersGreeted = 0;
    std::unordered_map<PeerId, std::unique_ptr<Peer>> peers;
    /// Peers by the time they connected, for the greeting timeout.
    std::deque<std::pair<int64_t, PeerId>> connectedAt;
    /// Peers with something queued, in the order their oldest queued message was queued.
    std::deque<Peer*> dirty;
    std::map<std::string, std::unique_ptr<Pool>, std::less<>> pools;
    // The arena lives in its first block, so the block must outlive it.
    std::vector<char> arenaBlock;
    std::unique_ptr<google::protobuf::Arena> arena;
    Bytes scratch;
};

}  // namespace vorrel::net
