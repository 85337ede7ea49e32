#include "net/transport/udp.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>
#include <enet/time.h>

#include "net/core/address.h"
#include "net/core/wire.h"

namespace vorrel::net {

namespace {

constexpr size_t kChannels = 2;
// Disconnect data that tells a client the relay closed the connection on purpose, or had no
// place for it.
constexpr enet_uint32 kClosedByRelay = 1;
constexpr enet_uint32 kRelayFull = 2;
// A quiet peer is pinged this often, so that a live one is heard from well within the timeout.
constexpr enet_uint32 kPingIntervalMs = 250;
// Peer ids of one ENet host are 12 bits wide.
constexpr size_t kPeersOfOneHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;
// A relay of several hosts fills each to about this, leaving room for the kernel's uneven
// spread of client addresses over the sockets.
constexpr size_t kPeersPerSharedHost = 3072;
// ENet walks every peer place of a host up to its peerCount whenever the host is serviced, and
// gives a new connection the lowest free place; the relay keeps peerCount this far above the
// highest place in use, so a host costs what its peers cost, not what it could hold. A handshake
// that finds no place within is dropped and sent again by the client.
constexpr size_t kSparePeerPlaces = 512;
// How often the relay looks for silent peers and runs its own timers.
constexpr int64_t kHousekeepingUs = 50'000;
// ENet drops a peer whose reliable command goes unacknowledged for this long. Whether a peer
// lives is judged by its silence (kUdpPeerTimeoutMs); a peer still heard from whose
// acknowledgements are lost on a loaded link keeps its connection and gets the command late.
constexpr enet_uint32 kReliableGiveUpMs = 30'000;
// A busy relay sends this many peers at a time (about two thirds of a millisecond on loopback),
// and between two such slices reads for at most kReadBetweenSlicesUs.
constexpr size_t kPeersPerSlice = 128;
constexpr int64_t kReadBetweenSlicesUs = 1000;

// The static's initialiser runs once, even with several threads, however many relays and
// connections are created.
void EnsureEnet() {
    static const bool initialised = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    (void)initialised;
}

// Does not jump when the system clock is set. Its starting point is arbitrary, so only differences
// between its values mean anything.
int64_t SteadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ENet copies the bytes, so the span may end with the call. The packet belongs to the caller until
// enet_peer_send accepts it.
ENetPacket* MakePacket(Channel channel, std::span<const uint8_t> bytes) {
    return enet_packet_create(bytes.data(), bytes.size(), channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

Channel ChannelOf(enet_uint8 id) { return id == 0 ? Channel::Reliable : Channel::Unreliable; }

// ENet notes the time a peer was last heard from only when it acknowledges a reliable command,
// and a lost acknowledgement doubles the wait for the next one, so on a loaded link a busy peer
// could look silent. Every packet that arrives counts as hearing from it.
void Heard(const ENetHost* host, ENetPeer* peer) { peer->lastReceiveTime = host->serviceTime; }

// A live peer acknowledges the pings of a quiet connection and sends its own traffic, so it is
// heard from every ping interval. ENet's own timeout waits for a resend of a doubling interval,
// which can come long after kUdpPeerTimeoutMs; silence is measured here instead.
bool Silent(const ENetHost* host, const ENetPeer* peer) {
    // Handshakes and closing connections are left to ENet's own timeouts. The macro copes with
    // ENet's 32-bit millisecond clock wrapping around, which a plain subtraction and comparison
    // might not.
    return peer->state == ENET_PEER_STATE_CONNECTED &&
           ENET_TIME_DIFFERENCE(host->serviceTime, peer->lastReceiveTime) >= static_cast<enet_uint32>(kUdpPeerTimeoutMs);
}

// The handshake that just completed is the first time the peer is heard from. ENet would drop
// a share of the unreliable packets whenever a round trip takes longer than the one before,
// which the relay's gathering does by design; the updates are kept, and under overload they
// wait or are lost in the socket buffers instead.
void StartListening(const ENetHost* host, ENetPeer* peer) {
    Heard(host, peer);
    enet_peer_ping_interval(peer, kPingIntervalMs);
    enet_peer_timeout(peer, 0, kReliableGiveUpMs, kReliableGiveUpMs);
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

// Binds a host made without an address to `address`, in a group of sockets sharing the port;
// the kernel hands each client address to one socket of the group.
bool BindShared(ENetHost* host, const ENetAddress& address) {
    const int on = 1;
    if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(address.port);
    local.sin_addr.s_addr = address.host;  // ENet keeps it in network order
    if (bind(host->socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return false;
    return enet_socket_get_address(host->socket, &host->address) == 0;
}

void DropWaitingDatagrams(ENetSocket socket) {
    uint8_t byte;
    while (recv(socket, &byte, sizeof byte, MSG_DONTWAIT | MSG_TRUNC) >= 0) {
    }
}

}  // namespace

struct UdpRelay::State : RelaySink {
    State(RelaySettings settings, UdpLimits limits_)
        : relay(*this, settings), maxPacketBytes(settings.maxPacketBytes), limits(limits_) {}
    ~State() override { Close(); }

    RelayServer relay;
    size_t maxPacketBytes;
    UdpLimits limits;
    std::vector<ENetHost*> hosts;
    // The peer places each host was made with; its peerCount is shrunk below this.
    std::vector<size_t> places;
    std::vector<pollfd> sockets;
    PeerId nextPeer = 1;
    std::unordered_map<PeerId, ENetPeer*> peers;
    std::unordered_map<enet_uint32, size_t> peersPerAddress;
    std::vector<PeerId> silent;
    int64_t nextHousekeepingUs = 0;

    static PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }

    bool Open(const ENetAddress& address, size_t peerCount) {
        ENetHost* host = enet_host_create(&address, peerCount, kChannels, 0, 0);
        return Adopt(host);
    }
    bool OpenShared(const ENetAddress& address) {
        ENetHost* host = enet_host_create(nullptr, kPeersOfOneHost, kChannels, 0, 0);
        if (host && !BindShared(host, address)) {
            enet_host_destroy(host);
            return false;
        }
        return Adopt(host);
    }
    bool Adopt(ENetHost* host) {
        if (!host) return false;
        // ENet makes room for a whole packet when its first piece arrives, so the relay's own
        // limit must stand here, before any of it is kept.
        host->maximumPacketSize = maxPacketBytes;
        host->maximumWaitingData = maxPacketBytes;
        host->duplicatePeers = limits.maxPeersPerAddress;
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, limits.socketBufferBytes);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, limits.socketBufferBytes);
        hosts.push_back(host);
        places.push_back(host->peerCount);
        sockets.push_back(pollfd{host->socket, POLLIN, 0});
        FitPeerPlaces(hosts.size() - 1);
        return true;
    }

    void Close() {
        // ENet resets and frees the places it was made with.
        for (size_t i = 0; i < hosts.size(); ++i) {
            hosts[i]->peerCount = places[i];
            enet_host_destroy(hosts[i]);
        }
        hosts.clear();
        places.clear();
        sockets.clear();
    }

    // New connections only ever take places below peerCount, so the highest in use is found
    // by looking down from there.
    void FitPeerPlaces(size_t index) {
        ENetHost* host = hosts[index];
        size_t inUse = host->peerCount;
        while (inUse > 0 && host->peers[inUse - 1].state == ENET_PEER_STATE_DISCONNECTED) --inUse;
        host->peerCount = std::min(places[index], inUse + kSparePeerPlaces);
    }

    bool Admits(const ENetPeer* peer) const {
        if (peers.size() >= limits.maxPeers) return false;
        auto it = peersPerAddress.find(peer->address.host);
        return it == peersPerAddress.end() || it->second < limits.maxPeersPerAddress;
    }

    void Forget(PeerId id) {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        it->second->data = nullptr;
        auto count = peersPerAddress.find(it->second->address.host);
        if (count != peersPerAddress.end() && --count->second == 0) peersPerAddress.erase(count);
        peers.erase(it);
    }

    void Handle(ENetHost* host, const ENetEvent& e) {
        const int64_t now = SteadyMicros();
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (!Admits(e.peer)) {
                    e.peer->data = nullptr;
                    enet_peer_disconnect_now(e.peer, kRelayFull);
                    break;
                }
                const PeerId id = nextPeer++;
                e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                StartListening(host, e.peer);
                peers[id] = e.peer;
                ++peersPerAddress[e.peer->address.host];
                relay.OnConnected(id, now);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (PeerId id = IdOf(e.peer)) {
                    Heard(host, e.peer);
                    relay.OnPacket(id, ChannelOf(e.channelID), {e.packet->data, e.packet->dataLength}, now);
                }
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (PeerId id = IdOf(e.peer)) {
                    Forget(id);
                    relay.OnDisconnected(id, now);
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }

    // Handles what one host has received and runs its timers (resends, pings).
    void ServiceHost(size_t index) {
        ENetHost* host = hosts[index];
        ENetEvent event;
        int result = enet_host_service(host, &event, 0);
        while (result > 0) {
            Handle(host, event);
            result = enet_host_check_events(host, &event);
        }
        FitPeerPlaces(index);
    }

    // True when some socket holds datagrams; `timeoutMs` is how long to wait for them.
    bool Readable(int timeoutMs) {
        for (pollfd& socket : sockets) socket.revents = 0;
        return poll(sockets.data(), sockets.size(), timeoutMs) > 0;
    }

    // Every host is serviced once, for its timers; then what keeps arriving is taken in until
    // the sockets are empty, for at most maxGatherUs. A flush costs about the same for every
    // peer however much it carries, so a relay that falls behind catches up by sending fewer,
    // fuller datagrams; stopping at a share of the flush time instead leaves it reading too
    // little once a flush outgrows that share, and a backlog then stays in the socket buffers.
    // A quiet relay still sends at once.
    void Gather(int timeoutMs) {
        Readable(timeoutMs > 0 ? timeoutMs : 0);
        const int64_t start = SteadyMicros();
        for (size_t i = 0; i < hosts.size(); ++i) ServiceHost(i);
        TakeIn(start, limits.maxGatherUs);
    }

    // ENet walks every peer place of a host each time it is serviced, so only hosts with
    // datagrams waiting are serviced again.
    void TakeIn(int64_t start, int64_t forUs) {
        while (SteadyMicros() - start < forUs && Readable(0))
            for (size_t i = 0; i < hosts.size(); ++i)
                if (sockets[i].revents & POLLIN) ServiceHost(i);
    }

    // The peers waiting when the flush begins are sent a slice at a time, the longest waiting
    // first, and what arrived meanwhile is taken in between slices: an update that arrives
    // while a long flush goes on still reaches the peers not yet sent to in it, instead of
    // waiting for the whole flush and the next one. Peers that only then get something wait
    // for the next flush, so a flush ends, and the time it gives to reading stays bounded.
    void Flush() {
        size_t left = relay.WaitingPeers();
        while (true) {
            const size_t slice = std::min(left, kPeersPerSlice);
            relay.FlushOldest(slice, SteadyMicros());
            left -= slice;
            for (ENetHost* host : hosts) enet_host_flush(host);
            if (left == 0) return;
            TakeIn(SteadyMicros(), kReadBetweenSlicesUs);
        }
    }

    void Housekeeping() {
        const int64_t now = SteadyMicros();
        if (now < nextHousekeepingUs) return;
        nextHousekeepingUs = now + kHousekeepingUs;
        DropSilentPeers();
        relay.Update(now);
    }

    void DropSilentPeers() {
        silent.clear();
        for (const auto& [id, peer] : peers)
            if (Silent(peer->host, peer)) silent.push_back(id);
        for (PeerId id : silent) {
            ENetPeer* peer = peers[id];
            Forget(id);
            enet_peer_disconnect_now(peer, 0);
            relay.OnDisconnected(id, SteadyMicros());
        }
    }

    void SendPacket(ENetPeer* peer, Channel channel, std::span<const uint8_t> packet) {
        // The limit guards what peers send; the relay's own answers (a room's whole state for a
        // player who joins) may be larger, and ENet checks the same limit when sending.
        ENetHost* host = peer->host;
        host->maximumPacketSize = std::max(maxPacketBytes, packet.size());
        ENetPacket* out = MakePacket(channel, packet);
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), out) != 0) enet_packet_destroy(out);
        host->maximumPacketSize = maxPacketBytes;
    }

    void Send(PeerId id, Channel channel, std::span<const uint8_t> packet) override {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        ENetPeer* peer = it->second;
        if (channel == Channel::Reliable) return SendPacket(peer, channel, packet);
        // ENet sends an unreliable packet longer than a datagram as reliable fragments, so what
        // was gathered for the peer leaves in datagram-sized packets cut between messages.
        const size_t fits = peer->mtu - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);
        if (packet.size() <= fits) return SendPacket(peer, channel, packet);
        PacketReader reader(packet);
        std::span<const uint8_t> message;
        size_t start = 0, end = 0;
        while (reader.Next(message)) {
            if (reader.Offset() - start > fits && end > start) {
                SendPacket(peer, channel, packet.subspan(start, end - start));
                start = end;
            }
            end = reader.Offset();
        }
        if (start < packet.size()) SendPacket(peer, channel, packet.subspan(start));
    }

    void Disconnect(PeerId id) override {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        ENetPeer* peer = it->second;
        Forget(id);
        enet_peer_disconnect_later(peer, kClosedByRelay);
    }
};

UdpRelay::UdpRelay(uint16_t port, RelaySettings settings, const std::string& bindAddress, UdpLimits limits)
    : state(std::make_unique<State>(settings, limits)) {
    EnsureEnet();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bindAddress.empty() && enet_address_set_host(&address, bindAddress.c_str()) != 0) return;
    const size_t peerCount = std::max<size_t>(limits.maxPeers, 1);
    if (peerCount <= kPeersOfOneHost) {
        state->Open(address, peerCount);
        return;
    }
    const size_t hostCount = (peerCount + kPeersPerSharedHost - 1) / kPeersPerSharedHost;
    for (size_t i = 0; i < hostCount; ++i) {
        if (!state->OpenShared(address)) {
            state->Close();
            return;
        }
        // A free port picked for the first host is the one the others join.
        address.port = state->hosts.front()->address.port;
    }
    // The kernel picks a client's socket by the group's size, so a handshake that arrived while
    // the group was growing would go on at another socket than the one it began at, and never
    // complete; what came that early is dropped, and the client sends it again.
    for (ENetHost* host : state->hosts) DropWaitingDatagrams(host->socket);
}

UdpRelay::~UdpRelay() = default;

bool UdpRelay::Ok() const { return !state->hosts.empty(); }

uint16_t UdpRelay::Port() const {
    if (!Ok()) return 0;
    ENetAddress bound{};
    if (enet_socket_get_address(state->hosts.front()->socket, &bound) != 0) return 0;
    return bound.port;
}

void UdpRelay::Service(int timeoutMs) {
    if (!Ok()) return;
    // Peers left waiting by the last flush are sent without waiting for traffic.
    state->Gather(state->relay.WaitingPeers() > 0 ? 0 : timeoutMs);
    state->Housekeeping();
    state->Flush();
}

RelayServer& UdpRelay::Relay() { return state->relay; }

size_t UdpRelay::WaitingBytes() const {
    size_t total = 0;
    for (const ENetHost* host : state->hosts)
        for (size_t i = 0; i < host->peerCount; ++i) total += host->peers[i].totalWaitingData;
    return total;
}

int UdpRelay::ReceiveBufferBytes() const {
    if (!Ok()) return 0;
    int bytes = 0;
    socklen_t length = sizeof bytes;
    if (getsockopt(state->hosts.front()->socket, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0) return 0;
    return bytes;
}

size_t UdpRelay::HostCount() const { return state->hosts.size(); }

uint64_t UdpRelay::DatagramsSent() const {
    uint64_t total = 0;
    for (const ENetHost* host : state->hosts) total += host->totalSentPackets;
    return total;
}

uint64_t UdpRelay::DatagramsReceived() const {
    uint64_t total = 0;
    for (const ENetHost* host : state->hosts) total += host->totalReceivedPackets;
    return total;
}

namespace {

class UdpConnection final : public ClientConnection {
public:
    UdpConnection(const std::string& hostName, uint16_t port) {
        EnsureEnet();
        host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        ENetAddress address{};
        address.port = port;
        if (host && enet_address_set_host(&address, hostName.c_str()) == 0)
            peer = enet_host_connect(host, &address, kChannels, 0);
    }
    ~UdpConnection() override {
        Close();
        if (host) enet_host_destroy(host);
    }

    void Send(Channel channel, std::span<const uint8_t> packet) override {
        // Packets sent before the handshake is complete are dropped, not queued.
        if (!connected || !peer) return;
        enet_peer_send(peer, static_cast<enet_uint8>(channel), MakePacket(channel, packet));
        enet_host_flush(host);
    }

    void Poll(ConnectionListener& listener) override {
        if (closed) return;
        if (!peer) {
            closed = true;
            listener.OnTransportDisconnected(DisconnectCause::ConnectFailed);
            return;
        }
        ENetEvent event;
        if (connected && Silent(host, peer)) {
            Close();
            listener.OnTransportDisconnected(DisconnectCause::Timeout);
            return;
        }
        // One service reads everything waiting in the socket; the events it queued are then
        // taken without asking the socket again, which a client polled often would mostly find
        // empty.
        for (int result = enet_host_service(host, &event, 0); !closed && result > 0; result = enet_host_check_events(host, &event)) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected = true;
                    StartListening(host, peer);
                    listener.OnTransportConnected();
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    Heard(host, peer);
                    listener.OnTransportPacket(ChannelOf(event.channelID), {event.packet->data, event.packet->dataLength});
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    closed = true;
                    peer = nullptr;
                    listener.OnTransportDisconnected(!connected || event.data == kRelayFull ? DisconnectCause::ConnectFailed
                                                     : event.data == kClosedByRelay ? DisconnectCause::DisconnectByServerLogic
                                                                                    : DisconnectCause::Timeout);
                    break;
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
    }

    void Close() override {
        if (closed) return;
        closed = true;
        if (peer) {
            // Sends one notice without waiting for an answer. If it gets lost, the relay still
            // drops this peer once it has been silent long enough.
            enet_peer_disconnect_now(peer, 0);
            peer = nullptr;
        }
    }

private:
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool closed = false;
};

}  // namespace

// The connector itself does not return null; an unknown host or an unreachable relay shows up
// later, when the connection is polled.
Connector UdpConnector(std::string host, uint16_t port) {
    return [host = std::move(host), port]() -> std::unique_ptr<ClientConnection> {
        return std::make_unique<UdpConnection>(host, port);
    };
}

NodeConnector UdpNodeConnector() {
    return [](const std::string& address) -> std::unique_ptr<ClientConnection> {
        const std::optional<HostPort> node = ParseHostPort(address);
        // Null covers just an address that does not parse. A well-formed one gives a connection,
        // which reports its own failure when polled.
        if (!node) return nullptr;
        return std::make_unique<UdpConnection>(node->host, node->port);
    };
}

}  // namespace vorrel::net
