/*
 * Carries the relay and its clients over UDP with the ENet library. On the relay's side Service
 * does the work: it hands network events to the relay, drops peers that fell silent, and then lets
 * the relay update and send its answers. The relay knows peers by number; the number is stored in
 * ENet's peer data, and zero there marks a peer the relay has already let go. On the client's side
 * each connection owns an ENet host with a single peer, and Poll both moves its traffic and
 * reports what happened.
 */
#include "net/transport/udp.h"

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

namespace vorrel::net {

namespace {

// One ENet channel for each kind of delivery: id 0 is reliable and id 1 is unreliable.
constexpr size_t kChannels = 2;
// Disconnect data that tells a client the relay closed the connection on purpose.
constexpr enet_uint32 kClosedByRelay = 1;
// A quiet peer is pinged this often, so that a live one is heard from well within the timeout.
constexpr enet_uint32 kPingIntervalMs = 250;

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

// A live peer acknowledges the pings of a quiet connection, so it is heard from every ping
// interval. ENet's own timeout waits for a resend of a doubling interval, which can come long
// after kUdpPeerTimeoutMs; silence is measured here instead.
bool Silent(const ENetHost* host, const ENetPeer* peer) {
    // Handshakes and closing connections are left to ENet's own timeouts. The macro copes with
    // ENet's 32-bit millisecond clock wrapping around, which a plain subtraction and comparison
    // might not.
    return peer->state == ENET_PEER_STATE_CONNECTED &&
           ENET_TIME_DIFFERENCE(host->serviceTime, peer->lastReceiveTime) >= static_cast<enet_uint32>(kUdpPeerTimeoutMs);
}

// ENet notes the time of a peer's answers only once the connection is up; the handshake that
// just completed is the first.
void StartListening(const ENetHost* host, ENetPeer* peer) {
    peer->lastReceiveTime = host->serviceTime;
    enet_peer_ping_interval(peer, kPingIntervalMs);
}

}  // namespace

struct UdpRelay::State : RelaySink {
    explicit State(RelaySettings settings) : relay(*this, settings), maxPacketBytes(settings.maxPacketBytes) {}
    ~State() override {
        if (host) enet_host_destroy(host);
    }

    ENetHost* host = nullptr;
    RelayServer relay;
    size_t maxPacketBytes;
    // Starts at 1, because 0 is what IdOf reads from a peer without an id.
    PeerId nextPeer = 1;
    // The pointers lead into the host's fixed array of peers, whose places are used again for
    // later connections. A number therefore identifies a connection where a pointer could not.
    std::unordered_map<PeerId, ENetPeer*> peers;

    static PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }

    void Handle(const ENetEvent& e) {
        const int64_t now = SteadyMicros();
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const PeerId id = nextPeer++;
                // The id and the map entry are in place before the relay hears of the peer, so it
                // can answer from inside OnConnected.
                e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                StartListening(host, e.peer);
                peers[id] = e.peer;
                relay.OnConnected(id, now);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                // A peer the relay has closed has no id any more: its packets are not passed on,
                // but still have to be destroyed below.
                if (PeerId id = IdOf(e.peer))
                    relay.OnPacket(id, ChannelOf(e.channelID), {e.packet->data, e.packet->dataLength}, now);
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // No id means that the relay closed this peer itself or was already told, so it is
                // not told again.
                if (PeerId id = IdOf(e.peer)) {
                    peers.erase(id);
                    relay.OnDisconnected(id, now);
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }

    void DropSilentPeers() {
        // The ids are gathered first, because erasing from the map during the walk would
        // invalidate the iterator.
        std::vector<PeerId> silent;
        for (const auto& [id, peer] : peers)
            if (Silent(host, peer)) silent.push_back(id);
        for (PeerId id : silent) {
            ENetPeer* peer = peers[id];
            peer->data = nullptr;
            // Frees the peer at once and raises no disconnect event on this side, so the relay has
            // to be told here.
            enet_peer_disconnect_now(peer, 0);
            peers.erase(id);
            relay.OnDisconnected(id, SteadyMicros());
        }
    }

    void Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) override {
        auto it = peers.find(peer);
        if (it == peers.end()) return;
        // The limit guards what peers send; the relay's own answers (a room's whole state for a
        // player who joins) may be larger, and ENet checks the same limit when sending.
        host->maximumPacketSize = std::max(maxPacketBytes, packet.size());
        ENetPacket* out = MakePacket(channel, packet);
        // Once accepted, the packet belongs to ENet; after a refusal it is still ours to destroy.
        if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), out) != 0) enet_packet_destroy(out);
        // Put back at once, so that incoming packets are again held to the configured limit.
        host->maximumPacketSize = maxPacketBytes;
    }
    void Disconnect(PeerId peer) override {
        auto it = peers.find(peer);
        if (it == peers.end()) return;
        it->second->data = nullptr;
        // Closes after the packets already queued have gone out, so the client still gets the
        // relay's last answers. With the peer data cleared above, the later disconnect event is
        // ignored by Handle.
        enet_peer_disconnect_later(it->second, kClosedByRelay);
        peers.erase(it);
    }
};

UdpRelay::UdpRelay(uint16_t port, RelaySettings settings, const std::string& bindAddress, UdpLimits limits)
    : state(std::make_unique<State>(settings)) {
    EnsureEnet();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // A failure here or below leaves `host` null: Ok() then returns false, and Service does
    // nothing.
    if (!bindAddress.empty() && enet_address_set_host(&address, bindAddress.c_str()) != 0) return;
    ENetHost* host = enet_host_create(&address, limits.maxPeers, kChannels, 0, 0);
    if (!host) return;
    // ENet makes room for a whole packet when its first piece arrives, so the relay's own limit
    // must stand here, before any of it is kept.
    host->maximumPacketSize = settings.maxPacketBytes;
    host->maximumWaitingData = settings.maxPacketBytes;
    host->duplicatePeers = limits.maxPeersPerAddress;
    state->host = host;
}

UdpRelay::~UdpRelay() = default;

bool UdpRelay::Ok() const { return state->host != nullptr; }

// Asks the socket instead of remembering the argument, because port 0 lets the system choose a
// free one.
uint16_t UdpRelay::Port() const {
    if (!state->host) return 0;
    ENetAddress bound{};
    if (enet_socket_get_address(state->host->socket, &bound) != 0) return 0;
    return bound.port;
}

void UdpRelay::Service(int timeoutMs) {
    if (!state->host) return;
    ENetEvent event;
    // The one call that may wait. A negative timeout becomes 0, since -1 cast to unsigned would
    // mean a wait of about 49 days.
    int result = enet_host_service(state->host, &event, static_cast<enet_uint32>(timeoutMs > 0 ? timeoutMs : 0));
    while (result > 0) {
        state->Handle(event);
        result = enet_host_check_events(state->host, &event);
    }
    // Silent peers go before the update and the flush, so what the relay tells others about them
    // leaves in this same call. The final host flush sends it without waiting for the next
    // Service.
    state->DropSilentPeers();
    state->relay.Update(SteadyMicros());
    state->relay.Flush();
    enet_host_flush(state->host);
}

RelayServer& UdpRelay::Relay() { return state->relay; }

size_t UdpRelay::WaitingBytes() const {
    if (!state->host) return 0;
    size_t total = 0;
    for (size_t i = 0; i < state->host->peerCount; ++i) total += state->host->peers[i].totalWaitingData;
    return total;
}

namespace {

class UdpConnection final : public ClientConnection {
public:
    // A failure leaves `peer` null and is reported by the first Poll as ConnectFailed. Success
    // only starts the handshake, which later polls complete.
    UdpConnection(const std::string& hostName, uint16_t port) {
        EnsureEnet();
        host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        ENetAddress address{};
        address.port = port;
        if (host && enet_address_set_host(&address, hostName.c_str()) == 0)
            peer = enet_host_connect(host, &address, kChannels, 0);

    }
    ~UdpConnection() override {
        // Comes first because the peer lives inside the host and the goodbye is sent through it.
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
        // Compares the times of the previous poll, before new traffic is read. A client that did
        // not poll for a while therefore does not take its own pause for silence of the relay.
        if (connected && Silent(host, peer)) {
            Close();
            listener.OnTransportDisconnected(DisconnectCause::Timeout);
            return;
        }
        // `closed` is tested each round because a callback may call Close, after which `peer` is
        // null and nothing more may be reported.
        while (!closed && enet_host_service(host, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected = true;
                    StartListening(host, peer);
                    listener.OnTransportConnected();
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    listener.OnTransportPacket(ChannelOf(event.channelID), {event.packet->data, event.packet->dataLength});
                    // The listener saw the packet's own memory, so it must copy whatever it wants
                    // to keep.
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    closed = true;
                    peer = nullptr;
                    // An end before the handshake completed is a failed connect. After it, the
                    // relay's own mark means a deliberate close, and any other value counts as a
                    // timeout.
                    listener.OnTransportDisconnected(!connected ? DisconnectCause::ConnectFailed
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
