// The relay over UDP (ENet), for clients in other processes. The packets are the same bytes
// as on the in-process network: reliable ones on an ENet reliable channel, stream updates on
// an unreliable sequenced one.
//
// One ENet host numbers at most 4095 peers, so a relay for more listens with several hosts on
// one port (SO_REUSEPORT): the kernel hands each client address to one socket for good, and a
// client is told one address as before. The relay takes in what arrives until its sockets are
// empty (or for at most maxGatherUs) and then sends each peer what it gathered, so a busy relay
// sends fewer, fuller datagrams instead of falling behind; it sends a slice of peers at a time
// and reads between slices, so an update that arrives meanwhile need not wait for the next round.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/relay/relay_server.h"
#include "net/transport/transport.h"

namespace vorrel::net {

/// What the UDP transport holds for peers. A connection over the limits is not accepted.
struct UdpLimits {
    /// Up to 4,095 the relay listens with one ENet host; beyond, with one more socket on the
    /// same port for every 3,072 peers. A host is serviced at the cost of the places its peers
    /// hold, so the sockets of a limit far above the crowd cost little.
    size_t maxPeers = 12288;
    /// Connections from one IP address. Players behind one network address translator share
    /// an address, so this stays well above a room's worth.
    size_t maxPeersPerAddress = 64;
    /// Receive and send buffer asked of the kernel for each socket (Linux grants twice this, up
    /// to net.core.rmem_max and wmem_max): a burst waits in it instead of being dropped, and
    /// past the relay's capacity it holds tens of milliseconds of updates, not seconds.
    int socketBufferBytes = 1024 * 1024;
    /// The longest the relay gathers arriving traffic before it sends what it gathered.
    int maxGatherUs = 10'000;
};

/// A connection that has been silent this long is gone; both ends notice within it.
constexpr int kUdpPeerTimeoutMs = 2000;

class UdpRelay {
public:
    /// Listens on `port` (0: any free port, see Port()) on every interface, or on `bindAddress`.
    /// The transport refuses a packet over `settings.maxPacketBytes` as its first piece arrives.
    explicit UdpRelay(uint16_t port, RelaySettings settings = {}, const std::string& bindAddress = "",
                      UdpLimits limits = {});
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    /// False when the port could not be opened.
    bool Ok() const;
    uint16_t Port() const;
    /// Waits up to `timeoutMs` for traffic, handles all that arrived and sends the answers.
    void Service(int timeoutMs);
    RelayServer& Relay();
    /// Bytes of packets that peers sent and the transport holds until they are whole and handled.
    size_t WaitingBytes() const;
    /// The receive buffer the kernel granted each socket, in bytes.
    int ReceiveBufferBytes() const;
    /// ENet hosts listening on the port.
    size_t HostCount() const;
    /// Datagrams the relay's sockets sent and received so far.
    uint64_t DatagramsSent() const;
    uint64_t DatagramsReceived() const;

    struct State;

private:
    std::unique_ptr<State> state;
};

/// Opens UDP connections to the relay at host:port.
Connector UdpConnector(std::string host, uint16_t port);
/// Opens UDP connections to the relay nodes a cluster sends the client to.
NodeConnector UdpNodeConnector();

}  // namespace vorrel::net
