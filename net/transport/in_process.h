// A network inside one process: a relay server and links to any number of clients, moved
// forward by whoever owns it (AdvanceTo), deterministic for a seed.
//
// Each client slot (endpoint) has its own link settings and its own random stream, so what one
// client's link draws never depends on the others. On every link, packets keep their order;
// an unreliable packet may be lost, a lost reliable packet arrives late (it is sent again). A
// link can be cut (a stalled connection: nothing passes; after the timeout both sides see a
// disconnect) and a client can be dropped (its connection goes away at once on both sides).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "net/relay/relay_server.h"
#include "net/transport/transport.h"

namespace vorrel::net {

struct LinkSettings {
    /// One-way delay in milliseconds, and the most that is added to it at random.
    float latencyMs = 0;
    float jitterMs = 0;
    /// Chance that a packet is lost (unreliable) or has to be sent again (reliable).
    float loss = 0;
};

struct TraceEntry {
    int64_t timeUs;
    int endpoint;
    bool toServer;
    Channel channel;
    uint32_t size;
    uint64_t hash;
    bool operator==(const TraceEntry&) const = default;
};

/// A packet as the network delivered it, or the end of a connection as one side saw it.
struct TapRecord {
    int endpoint;
    /// Every connection of the network has its own number, in the order they were opened.
    int link;
    bool toServer;
    Channel channel;
    bool closed;
    std::span<const uint8_t> packet;
};
using PacketTap = std::function<void(const TapRecord&)>;

struct NetworkStats {
    uint64_t packetsDelivered = 0;
    uint64_t bytesDelivered = 0;
    uint64_t packetsLost = 0;
};

class InProcessNetwork {
public:
    explicit InProcessNetwork(uint64_t seed = 1, RelaySettings relaySettings = {});
    ~InProcessNetwork();
    InProcessNetwork(const InProcessNetwork&) = delete;
    InProcessNetwork& operator=(const InProcessNetwork&) = delete;

    RelayServer& Relay();

    /// Adds a client slot; returns its index.
    int AddEndpoint(LinkSettings settings = {});
    int EndpointCount() const;
    /// Opens a new connection from the slot each time it is called.
    Connector ConnectorFor(int endpoint);
    void SetLinkSettings(int endpoint, LinkSettings settings);
    /// Stalls (true) or restores (false) the slot's connection. Reliable packets sent meanwhile
    /// arrive after the restore; unreliable ones are lost.
    void Cut(int endpoint, bool cut);
    bool IsCut(int endpoint) const;
    /// Ends the slot's connection at once on both sides (the client sees ConnectionLost).
    void Drop(int endpoint);
    /// Seconds a cut link survives before both sides see a disconnect.
    void SetTimeout(double seconds);

    /// From now on, what clients send, open and close waits in their slots (see above).
    void HoldClientTraffic();
    /// Passes on what waits, slot by slot in slot order, and stops holding.
    void ReleaseClientTraffic();

    /// Delivers everything due up to `nowUs`; the relay handles and answers as it goes.
    void AdvanceTo(int64_t nowUs);
    int64_t NowUs() const;

    /// Records every delivered packet into `trace` (null stops recording).
    void SetTrace(std::vector<TraceEntry>* trace);
    /// Shows every delivered packet and every end of a connection to `tap` (null stops it).
    void SetPacketTap(PacketTap tap);
    const NetworkStats& Stats() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

}  // namespace vorrel::net
