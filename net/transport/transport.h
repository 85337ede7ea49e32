// What the relay and the client library need from a transport. The same packet bytes travel
// on every transport; a transport only moves them and reports connections coming and going.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "net/core/types.h"

namespace vorrel::net {

using PeerId = uint32_t;

/// The relay's way out: packets to a peer, and closing a peer's connection.
class RelaySink {
public:
    virtual ~RelaySink() = default;
    virtual void Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) = 0;
    /// Closes the connection from the server side; the client sees DisconnectByServerLogic.
    /// The transport does not report this peer's disconnection back to the relay.
    virtual void Disconnect(PeerId peer) = 0;
};

/// What a client connection reports when polled.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void OnTransportConnected() = 0;
    virtual void OnTransportPacket(Channel channel, std::span<const uint8_t> packet) = 0;
    virtual void OnTransportDisconnected(DisconnectCause cause) = 0;
};

/// One client's connection to a relay. It starts connecting when created.
class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    virtual void Send(Channel channel, std::span<const uint8_t> packet) = 0;
    /// Reports everything that arrived since the last poll, in order.
    virtual void Poll(ConnectionListener& listener) = 0;
    /// Closes the connection; nothing more is reported.
    virtual void Close() = 0;
};

/// Opens a new connection to the relay the client is configured for.
using Connector = std::function<std::unique_ptr<ClientConnection>()>;

/// Opens a connection to the relay node at an address (HOST:PORT) that another node of its
/// cluster named; null when the address cannot be reached this way.
using NodeConnector = std::function<std::unique_ptr<ClientConnection>(const std::string& address)>;

}  // namespace vorrel::net
