// The relay over UDP (ENet), for clients in other processes. The packets are the same bytes
// as on the in-process network: reliable ones on an ENet reliable channel, stream updates on
// an unreliable sequenced one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/relay/relay_server.h"
#include "net/transport/transport.h"

namespace vorrel::net {

class UdpRelay {
public:
    /// Listens on `port` (0: any free port, see Port()) on every interface, or on `bindAddress`.
    explicit UdpRelay(uint16_t port, RelaySettings settings = {}, const std::string& bindAddress = "",
                      size_t maxPeers = 4000);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    /// False when the port could not be opened.
    bool Ok() const;
    uint16_t Port() const;
    /// Waits up to `timeoutMs` for traffic, handles all that arrived and sends the answers.
    void Service(int timeoutMs);
    RelayServer& Relay();

    struct State;

private:
    std::unique_ptr<State> state;
};

/// Opens UDP connections to the relay at host:port.
Connector UdpConnector(std::string host, uint16_t port);

}  // namespace vorrel::net
