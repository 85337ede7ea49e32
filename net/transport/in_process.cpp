/*
 * Carries packets between client connections and one relay over simulated links, on a virtual
 * clock. Schedule gives each packet its delay or loss and puts it on a heap; AdvanceTo takes
 * events off in time order, and Deliver hands them to the relay or to the link's arrivals, which
 * the client drains by polling. The relay's answers return through Send by the same path. While
 * traffic is held, clients on several threads only add to their own endpoint's queues; ReleaseHeld
 * then replays these in endpoint order, so random draws and event order do not depend on the
 * threads.
 */
#include "net/transport/in_process.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/random.h"

namespace vorrel::net {

namespace {

enum class EventKind : uint8_t { Connect, Accept, Data, Close };

// A pending event owns its buffer: whoever takes the event off the heap must release the buffer or
// pass it on. `order` is the sequence number that settles equal times.
struct Event {
    int64_t due;
    uint64_t order;
    uint32_t link;
    uint32_t buffer;
    bool toServer;
    EventKind kind;
    Channel channel;
    DisconnectCause cause;
};

// The standard heap functions keep the greatest element in front, so "greater" here means later.
// Of two events due at 500, order 7 leaves before order 9.
struct LaterFirst {
    bool operator()(const Event& a, const Event& b) const { return a.due != b.due ? a.due > b.due : a.order > b.order; }
};

struct Arrival {
    EventKind kind;
    Channel channel;
    uint32_t buffer;
    DisconnectCause cause;
};

// Links and endpoints take a cache line or more each: the threads of a frame work on
// neighbouring ones at once.
struct alignas(64) Link {
    int endpoint = 0;
    bool clientOpen = true;   // the client side still takes deliveries
    bool serverOpen = false;  // the relay knows this peer
    // Stays set for good: a link is not opened again, and a client that reconnects gets a new one.
    bool serverClosed = false;
    // The latest due time given out so far, towards the client [0] and towards the relay [1];
    // Schedule goes no earlier than this.
    int64_t lastDue[2] = {0, 0};
    std::deque<Arrival> arrivals;
    // Events that fell due while the endpoint was cut, with their buffers, in the order they would
    // have been delivered.
    std::vector<Event> held;
};

constexpr uint32_t kNotOpen = UINT32_MAX;

/// A connection's link, known once its opening has been passed on to the network.
struct LinkNumber {
    // Shared by the connection and its queued operations, so a packet sent in the same held frame
    // as the opening finds the number that the release fills in.
    uint32_t index = kNotOpen;
};

/// What a client did while its traffic was held.
struct HeldClientOp {
    enum class Kind : uint8_t { Open, Send, Close } kind;
    Channel channel;
    std::shared_ptr<LinkNumber> link;
    /// A sent packet's place in the slot's held bytes.
    size_t offset = 0;
    size_t size = 0;
};

struct alignas(64) Endpoint {
    LinkSettings settings;
    Random random;
    int currentLink = -1;
    bool cut = false;
    int64_t cutSinceUs = 0;
    // Touched only by the slot's own client while traffic is held, and by the release.
    std::vector<HeldClientOp> heldOps;
    // Held packets back to back. Operations refer to them by offset, since the storage may move as
    // it grows: packets of 10 and 6 bytes lie at offsets 0 and 10.
    Bytes heldBytes;
    // Buffers this client has read while traffic was held. They wait here because the shared free
    // list has no lock.
    std::vector<uint32_t> spentBuffers;
};

uint64_t Fnv(std::span<const uint8_t> bytes) {
    uint64_t h = 1469598103934665603ULL;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ULL;
    return h;
}

constexpr uint32_t kNoBuffer = UINT32_MAX;

}  // namespace

struct InProcessNetwork::State : RelaySink {
    State(uint64_t seed, RelaySettings relaySettings) : seed(seed), relay(*this, relaySettings) {}

    uint64_t seed;
    RelayServer relay;
    int64_t now = 0;
    int64_t timeoutUs = 10'000'000;
    uint64_t nextOrder = 1;
    std::vector<Event> events;  // a heap, soonest first
    std::vector<Link> links;
    std::vector<Endpoint> endpoints;
    std::vector<Bytes> buffers;
    std::vector<uint32_t> freeBuffers;
    // How many endpoints are cut now, so that CheckTimeouts can skip the walk over the links when
    // it is 0.
    int cutCount = 0;
    bool holding = false;
    std::vector<TraceEntry>* trace = nullptr;
    PacketTap tap;
    NetworkStats stats;

    // Hands out an index, not a pointer, because the pool may grow. The buffer freed last is taken
    // first and its old contents are overwritten.
    uint32_t Acquire(std::span<const uint8_t> bytes) {
        uint32_t index;
        if (freeBuffers.empty()) {
            index = static_cast<uint32_t>(buffers.size());
            buffers.emplace_back();
        } else {
            index = freeBuffers.back();
            freeBuffers.pop_back();
        }
        buffers[index].assign(bytes.begin(), bytes.end());
        return index;
    }
    void Release(uint32_t index) {
        if (index != kNoBuffer) freeBuffers.push_back(index);
    }
    /// A buffer the client side is done with; the shared free list only takes it back outside
    /// held traffic.
    void Spend(int endpoint, uint32_t index) {
        if (!holding)
            Release(index);
        else if (index != kNoBuffer)
            endpoints[static_cast<size_t>(endpoint)].spentBuffers.push_back(index);
    }

    // Numbers the event afresh, also one that was held by a cut, so events pushed later for the
    // same moment come after it.
    void Push(Event e) {
        e.order = nextOrder++;
        events.push_back(e);
        std::push_heap(events.begin(), events.end(), LaterFirst{});
    }

    void Schedule(uint32_t linkIndex, bool toServer, EventKind kind, Channel channel, uint32_t buffer,
                  DisconnectCause cause = DisconnectCause::None) {
        Link& link = links[linkIndex];
        Endpoint& ep = endpoints[static_cast<size_t>(link.endpoint)];
        const LinkSettings& s = ep.settings;
        const int64_t latency = std::llround(s.latencyMs * 1000.0);
        int64_t due = now + latency;
        // Jitter only adds to the latency; it does not shorten it.
        if (s.jitterMs > 0) due += std::llround(ep.random.Value() * s.jitterMs * 1000.0);
        if (kind == EventKind::Data && s.loss > 0) {
            if (channel == Channel::Unreliable) {
                if (ep.random.Chance(s.loss)) {
                    // A lost datagram never becomes an event, so its buffer has to go back here.
                    ++stats.packetsLost;
                    Release(buffer);
                    return;
                }
            } else {
                // Loss on a reliable channel shows as delay. With 50 ms latency each lost try adds
                // 100 ms, so two in a row make the packet due after 250 ms; eight tries are the
                // most, which bounds the delay even at a loss of 1.
                const int64_t resend = std::max<int64_t>(2 * latency, 20'000);
                for (int tries = 0; tries < 8 && ep.random.Chance(s.loss); ++tries) due += resend;
            }
        }
        int64_t& last = link.lastDue[toServer ? 1 : 0];
        // Jitter must not let a packet overtake an earlier one in its direction: if the last was
        // due at 80000 and this one at 72000, it moves to 80000 and its higher order puts it
        // second. This holds across both channels.
        due = std::max(due, last);
        last = due;
        Push({due, 0, linkIndex, buffer, toServer, kind, channel, cause});
    }

    // Peer numbers start at 1; Send and Disconnect subtract the 1 again to find the link.
    PeerId PeerOf(uint32_t link) const { return link + 1; }

    void Deliver(const Event& e) {
        Link& link = links[e.link];
        Endpoint& ep = endpoints[static_cast<size_t>(link.endpoint)];
        // A cut parks the event instead of losing it, until Cut ends the stall or Sever ends the
        // link. With both sides closed there is nobody to wait for, and it falls through to be
        // released.
        if (ep.cut && (link.clientOpen || link.serverOpen)) {
            link.held.push_back(e);
            return;
        }
        if (e.toServer) {
            // Before the relay knows the peer only a Connect gets through, and once the relay side
            // has closed nothing does.
            if (link.serverClosed || (!link.serverOpen && e.kind != EventKind::Connect)) {
                Release(e.buffer);
                return;
            }
            switch (e.kind) {
                case EventKind::Connect:
                    // Set before the relay is told, because Send drops packets for a link that is
                    // not open.
                    link.serverOpen = true;
                    relay.OnConnected(PeerOf(e.link), now);
                    Schedule(e.link, false, EventKind::Accept, Channel::Reliable, kNoBuffer);
                    break;
                case EventKind::Data:
                    Record(e);
                    relay.OnPacket(PeerOf(e.link), e.channel, buffers[e.buffer], now);
                    // Released only after the call: a packet the relay sent during it could
                    // otherwise be written into the buffer being read.
                    Release(e.buffer);
                    break;
                case EventKind::Close:
                    // Both flags change before the relay is told, so anything it still sends to
                    // this peer is dropped.
                    link.serverOpen = false;
                    link.serverClosed = true;
                    TapClose(e.link, true);
                    relay.OnDisconnected(PeerOf(e.link), now);
                    break;
                case EventKind::Accept: break;
            }
            return;
        }
        if (!link.clientOpen) {
            Release(e.buffer);
            return;
        }
        if (e.kind == EventKind::Data) Record(e);
        if (e.kind == EventKind::Close) {
            link.clientOpen = false;
            TapClose(e.link, false);
        }
        // The buffer now belongs to the arrival, until the client polls it or the link is closed.
        link.arrivals.push_back({e.kind, e.channel, e.buffer, e.cause});
    }

    void Record(const Event& e) {
        const Bytes& b = buffers[e.buffer];
        ++stats.packetsDelivered;
        stats.bytesDelivered += b.size();
        if (trace)
            trace->push_back({now, links[e.link].endpoint, e.toServer, e.channel, static_cast<uint32_t>(b.size()), Fnv(b)});
        if (tap) tap({links[e.link].endpoint, static_cast<int>(e.link), e.toServer, e.channel, false, b});
    }
    void TapClose(uint32_t linkIndex, bool toServer) {
        if (tap) tap({links[linkIndex].endpoint, static_cast<int>(linkIndex), toServer, Channel::Reliable, true, {}});
    }

    /// Ends a link at once on both sides; the client is told `cause`.
    void Sever(uint32_t linkIndex, DisconnectCause cause) {
        Link& link = links[linkIndex];
        for (const Event& e : link.held) Release(e.buffer);
        link.held.clear();
        if (link.clientOpen) {
            link.clientOpen = false;
            // Queued behind earlier arrivals, so the client still gets the packets that had
            // reached it before it hears of the end.
            link.arrivals.push_back({EventKind::Close, Channel::Reliable, kNoBuffer, cause});
            TapClose(linkIndex, false);
        }
        if (link.serverOpen) {
            link.serverOpen = false;
            link.serverClosed = true;
            TapClose(linkIndex, true);
            relay.OnDisconnected(PeerOf(linkIndex), now);
        }
    }

    void CheckTimeouts() {
        if (cutCount == 0) return;
        for (uint32_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            const Endpoint& ep = endpoints[static_cast<size_t>(link.endpoint)];
            // A cut that begins at 3 s with a timeout of 10 s ends the link in the first AdvanceTo
            // that reaches 13 s.
            if (ep.cut && now - ep.cutSinceUs >= timeoutUs && (link.clientOpen || link.serverOpen))
                Sever(i, DisconnectCause::Timeout);
        }
    }

    void AdvanceTo(int64_t t) {
        while (!events.empty() && events.front().due <= t) {
            std::pop_heap(events.begin(), events.end(), LaterFirst{});
            // Copied out and removed first, because Deliver may push new events and so rearrange
            // the heap.
            Event e = events.back();
            events.pop_back();
            // The clock stops at each event's own time: an answer to a packet due at 30 ms is
            // scheduled from 30 ms even when `t` is 40 ms, and is delivered in this same loop if
            // it falls due by then.
            now = e.due;
            Deliver(e);
            // Answers to everything that arrived at one moment leave together.
            if (events.empty() || events.front().due != now) relay.Flush();
        }
        now = std::max(now, t);
        CheckTimeouts();
        relay.Update(now);
        relay.Flush();
    }

    // RelaySink
    void Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) override {
        // For peer 0 this wraps to the largest index, which the range check refuses.
        const uint32_t index = peer - 1;
        if (index >= links.size() || !links[index].serverOpen) return;
        Schedule(index, false, EventKind::Data, channel, Acquire(packet));
    }
    void Disconnect(PeerId peer) override {
        const uint32_t index = peer - 1;
        if (index >= links.size() || !links[index].serverOpen) return;
        // The relay side closes at once, while the client stays open until the Close has travelled
        // to it and receives what was already under way.
        links[index].serverOpen = false;
        links[index].serverClosed = true;
        Schedule(index, false, EventKind::Close, Channel::Reliable, kNoBuffer, DisconnectCause::DisconnectByServerLogic);
    }

    // Client side: what a connection does goes on at once, or waits in its slot while traffic
    // is held. Polling only reads the connection's own arrivals.
    void ClientOpen(int endpoint, std::shared_ptr<LinkNumber> link) {
        if (holding) {
            endpoints[static_cast<size_t>(endpoint)].heldOps.push_back({HeldClientOp::Kind::Open, Channel::Reliable, std::move(link)});
            return;
        }
        OpenLink(endpoint, *link);
    }
    void ClientSend(int endpoint, const std::shared_ptr<LinkNumber>& link, Channel channel,
                    std::span<const uint8_t> packet) {
        if (holding) {
            Endpoint& ep = endpoints[static_cast<size_t>(endpoint)];
            ep.heldOps.push_back({HeldClientOp::Kind::Send, channel, link, ep.heldBytes.size(), packet.size()});
            ep.heldBytes.insert(ep.heldBytes.end(), packet.begin(), packet.end());
            return;
        }
        if (link->index != kNotOpen) SendToServer(link->index, channel, packet);
    }
    void ClientClose(int endpoint, const std::shared_ptr<LinkNumber>& link) {
        if (holding) {
            endpoints[static_cast<size_t>(endpoint)].heldOps.push_back({HeldClientOp::Kind::Close, Channel::Reliable, link});
            return;
        }
        if (link->index != kNotOpen) CloseLink(link->index);
    }
    void ClientPoll(int endpoint, const LinkNumber& link, ConnectionListener& listener) {
        if (link.index == kNotOpen) return;
        std::deque<Arrival>& arrivals = links[link.index].arrivals;
        while (!arrivals.empty()) {
            // Copied and popped before the listener is called, since a listener that closes the
            // connection empties this queue.
            Arrival a = arrivals.front();
            arrivals.pop_front();
            switch (a.kind) {
                case EventKind::Accept: listener.OnTransportConnected(); break;
                case EventKind::Data:
                    listener.OnTransportPacket(a.channel, buffers[a.buffer]);
                    Spend(endpoint, a.buffer);
                    break;
                case EventKind::Close:
                    // Nothing is passed on after a close, but the buffers of what is left must
                    // still be given back.
                    for (const Arrival& left : arrivals) Spend(endpoint, left.buffer);
                    arrivals.clear();
                    listener.OnTransportDisconnected(a.cause);
                    return;
                case EventKind::Connect: break;
            }
        }
    }

    void OpenLink(int endpoint, LinkNumber& number) {
        Endpoint& ep = endpoints[static_cast<size_t>(endpoint)];
        // An endpoint has one current link, so the old one's Close is scheduled before the new
        // one's Connect.
        if (ep.currentLink >= 0) CloseLink(static_cast<uint32_t>(ep.currentLink));
        const auto index = static_cast<uint32_t>(links.size());
        Link link;
        link.endpoint = endpoint;
        link.lastDue[0] = link.lastDue[1] = now;
        // May move the other links in memory: keep no reference to a Link across this call.
        links.push_back(std::move(link));
        ep.currentLink = static_cast<int>(index);
        number.index = index;
        Schedule(index, true, EventKind::Connect, Channel::Reliable, kNoBuffer);
    }
    void SendToServer(uint32_t index, Channel channel, std::span<const uint8_t> packet) {
        // Checked before Acquire, so that a refused packet takes no buffer.
        if (!links[index].clientOpen) return;
        Schedule(index, true, EventKind::Data, channel, Acquire(packet));
    }
    void CloseLink(uint32_t index) {
        Link& link = links[index];
        ReleaseArrivals(index);
        Endpoint& ep = endpoints[static_cast<size_t>(link.endpoint)];
        if (ep.currentLink == static_cast<int>(index)) ep.currentLink = -1;
        // The relay or a Sever may have ended the link already; then freeing the unread arrivals
        // was all there was to do.
        if (!link.clientOpen) return;
        link.clientOpen = false;
        // Sent as an event, so packets the client sent before closing reach the relay first.
        if (!link.serverClosed) Schedule(index, true, EventKind::Close, Channel::Reliable, kNoBuffer);
    }
    void ReleaseArrivals(uint32_t index) {
        // Goes straight to the shared free list, which is sound because links are closed only
        // while no traffic is held.
        for (const Arrival& a : links[index].arrivals) Release(a.buffer);
        links[index].arrivals.clear();
    }

    void ReleaseHeld() {
        holding = false;
        for (size_t e = 0; e < endpoints.size(); ++e) {
            Endpoint& ep = endpoints[e];
            // Given back before the replay, so that the sends below can use these buffers again.
            for (uint32_t buffer : ep.spentBuffers) Release(buffer);
            ep.spentBuffers.clear();
            // Within an endpoint the operations run in the order the client made them, so an Open
            // has filled in its number before the sends that follow it.
            for (HeldClientOp& op : ep.heldOps) {
                switch (op.kind) {
                    case HeldClientOp::Kind::Open: OpenLink(static_cast<int>(e), *op.link); break;
                    case HeldClientOp::Kind::Send:
                        if (op.link->index != kNotOpen)
                            SendToServer(op.link->index, op.channel, std::span<const uint8_t>(ep.heldBytes).subspan(op.offset, op.size));
                        break;
                    case HeldClientOp::Kind::Close:
                        if (op.link->index != kNotOpen) CloseLink(op.link->index);
                        break;
                }
            }
            ep.heldOps.clear();
            ep.heldBytes.clear();
        }
    }
};

namespace {

// A client's handle on its link. It holds the network weakly: a connection that outlives the
// network does nothing instead of touching freed state.
class InProcessConnection final : public ClientConnection {
public:
    InProcessConnection(std::weak_ptr<InProcessNetwork::State> s, int endpoint, std::shared_ptr<LinkNumber> link)
        : state(std::move(s)), endpoint(endpoint), link(std::move(link)) {}
    ~InProcessConnection() override { Close(); }
    void Send(Channel channel, std::span<const uint8_t> packet) override {
        if (auto s = state.lock()) s->ClientSend(endpoint, link, channel, packet);
    }
    void Poll(ConnectionListener& listener) override {
        if (closed) return;
        if (auto s = state.lock()) s->ClientPoll(endpoint, *link, listener);
    }
    void Close() override {
        // Closing twice counts once, so the destructor adds nothing after an explicit Close.
        if (closed) return;
        closed = true;
        if (auto s = state.lock()) s->ClientClose(endpoint, link);
    }

private:
    std::weak_ptr<InProcessNetwork::State> state;
    int endpoint;
    std::shared_ptr<LinkNumber> link;
    bool closed = false;
};

}  // namespace

InProcessNetwork::InProcessNetwork(uint64_t seed, RelaySettings relaySettings)
    : state(std::make_shared<State>(seed, relaySettings)) {}

InProcessNetwork::~InProcessNetwork() = default;

RelayServer& InProcessNetwork::Relay() { return state->relay; }

int InProcessNetwork::AddEndpoint(LinkSettings settings) {
    Endpoint ep;
    ep.settings = settings;
    const uint64_t index = state->endpoints.size();
    // Each endpoint draws from its own generator, seeded by its index, so adding an endpoint
    // leaves the draws of earlier ones unchanged.
    ep.random.Seed(state->seed ^ (0x9e3779b97f4a7c15ULL * (index + 1)));
    state->endpoints.push_back(ep);
    return static_cast<int>(index);
}

int InProcessNetwork::EndpointCount() const { return static_cast<int>(state->endpoints.size()); }

Connector InProcessNetwork::ConnectorFor(int endpoint) {
    std::weak_ptr<State> weak = state;
    return [weak, endpoint]() -> std::unique_ptr<ClientConnection> {
        auto s = weak.lock();
        if (!s || endpoint < 0 || endpoint >= static_cast<int>(s->endpoints.size())) return nullptr;
        auto link = std::make_shared<LinkNumber>();
        s->ClientOpen(endpoint, link);
        return std::make_unique<InProcessConnection>(weak, endpoint, std::move(link));
    };
}

// Applies to what is scheduled from now on; events already on the heap keep their time. Held
// packets take the settings in force at their release.
void InProcessNetwork::SetLinkSettings(int endpoint, LinkSettings settings) {
    state->endpoints.at(static_cast<size_t>(endpoint)).settings = settings;
}

void InProcessNetwork::Cut(int endpoint, bool cut) {
    Endpoint& ep = state->endpoints.at(static_cast<size_t>(endpoint));
    // Repeating the same state must neither count the endpoint twice nor restart its timeout.
    if (ep.cut == cut) return;
    ep.cut = cut;
    state->cutCount += cut ? 1 : -1;
    if (cut) {
        ep.cutSinceUs = state->now;
        return;
    }
    // What was sent meanwhile moves on now, in order; datagrams of the stall are gone.
    for (uint32_t i = 0; i < state->links.size(); ++i) {
        Link& link = state->links[i];
        if (link.endpoint != endpoint) continue;
        std::vector<Event> held;
        held.swap(link.held);
        for (Event e : held) {
            if (e.kind == EventKind::Data && e.channel == Channel::Unreliable) {
                ++state->stats.packetsLost;
                state->Release(e.buffer);
                continue;
            }
            // Due now, but delivered by the next AdvanceTo, not in this call.
            e.due = state->now;
            state->Push(e);
        }
        link.lastDue[0] = std::max(link.lastDue[0], state->now);
        link.lastDue[1] = std::max(link.lastDue[1], state->now);
    }
}

bool InProcessNetwork::IsCut(int endpoint) const { return state->endpoints.at(static_cast<size_t>(endpoint)).cut; }

void InProcessNetwork::Drop(int endpoint) {
    const int link = state->endpoints.at(static_cast<size_t>(endpoint)).currentLink;
    if (link >= 0) state->Sever(static_cast<uint32_t>(link), DisconnectCause::ConnectionLost);
    // Passes on at once what the relay has queued because of the disconnection, without waiting
    // for the next AdvanceTo.
    state->relay.Flush();
}

// Also applies to cuts already under way, since the limit is compared afresh at each check.
void InProcessNetwork::SetTimeout(double seconds) { state->timeoutUs = std::llround(seconds * 1e6); }

// A plain flag, so it must be set before the clients' threads start their frames and cleared after
// they have finished.
void InProcessNetwork::HoldClientTraffic() { state->holding = true; }

void InProcessNetwork::ReleaseClientTraffic() { state->ReleaseHeld(); }

void InProcessNetwork::AdvanceTo(int64_t nowUs) { state->AdvanceTo(nowUs); }

int64_t InProcessNetwork::NowUs() const { return state->now; }

// The vector stays the caller's: it must outlive the tracing, which a null pointer ends.
void InProcessNetwork::SetTrace(std::vector<TraceEntry>* trace) { state->trace = trace; }

void InProcessNetwork::SetPacketTap(PacketTap tap) { state->tap = std::move(tap); }

const NetworkStats& InProcessNetwork::Stats() const { return state->stats; }

}  // namespace vorrel::net
