/*
 * Runs one client's side of the relay protocol, from connecting and matchmaking to room traffic
 * and networked objects. Requests check the client state, queue a protobuf message and return;
 * SendStage flushes the two outgoing buffers at the end of its timers. Incoming bytes collect in
 * one inbox, which ReceiveStage reads message by message into Dispatch, where the state changes
 * and the listeners are told. Room data such as players, views and instances is built in OnJoined
 * and Spawn and torn down by LeaveRoomLocally. The same arena and value scratch buffer serve
 * sending and receiving, so nothing kept in them may outlive its stage.
 */
#include "net/client/net_client.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <google/protobuf/arena.h>

#include "engine/core/context_static.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "net/core/wire.h"

namespace vorrel::net {

using Out = wire::ServerMessage;
using In = wire::ClientMessage;

namespace {

// Asked before a warning's text is formatted, so traffic for absent views costs no string building
// while the log is off.
bool LogOn() { return CurrentLog().enabled; }

/// Orders viewsById entries against a view id.
bool IdBefore(const std::pair<int, NetView*>& entry, int id) { return entry.first < id; }

// One builder for the whole process, shared by the clients in it. While it is set, Spawn calls it
// in place of loading a template; setting an empty one brings template loading back.
InstantiationBuilder& BuilderOverride() {
    static InstantiationBuilder builder;
    return builder;
}

// The return after the switch covers a value outside the enum, which is sent as OTHERS.
wire::RpcTarget ToWire(RpcTarget target) {
    switch (target) {
        case RpcTarget::All: return wire::ALL;
        case RpcTarget::Others: return wire::OTHERS;
        case RpcTarget::MasterClient: return wire::MASTER;
        case RpcTarget::AllViaServer: return wire::ALL_VIA_SERVER;
    }
    return wire::OTHERS;
}

// Timers run on unscaled time; the small slack keeps 1/60 s frames from missing a 1/20 s send.
bool TimerDue(double& timer, double interval) {
    // Subtracting the interval instead of zeroing the timer keeps the average rate when frames do
    // not divide it evenly. After a long frame the backlog is dropped: with an interval of 0.05
    // and a timer of 0.2, 0.15 is left, which is more than one interval, so the timer goes to 0
    // and one send happens instead of four.
    if (timer + 1e-6 < interval) return false;
    timer -= interval;
    if (timer > interval) timer = 0;
    return true;
}

// The relay refuses longer names; refusing them here says why to whoever asked.
bool NameFits(std::string_view what, std::string_view name) {
    // The size is counted in bytes, not characters, so a nickname outside ASCII reaches the limit
    // sooner. A name of exactly kMaxNameBytes passes.
    if (name.size() <= kMaxNameBytes) return true;
    LogError(fmt::format("{} is longer than the relay's {} bytes: {}...", what, kMaxNameBytes, name.substr(0, 16)));
    return false;
}

// Checks the keys alone, not the values. It stops at the first key that is too long, so one error
// is logged per table.
bool KeysFit(const Properties& table) {
    return std::all_of(table.begin(), table.end(), [](const auto& entry) { return NameFits("a property key", entry.first); });
}

/// A parsed batch, read as StreamBatchReader gives it; its values go through `scratch`.
struct ParsedBatch {
    // Both members are references: the batch has to stay in the arena, and the scratch vector
    // untouched, for as long as this adapter is read. It offers the same calls as
    // StreamBatchReader so that one OnStream template serves both.
    const wire::StreamBatch& batch;
    std::vector<PropertyValue>& scratch;
    uint32_t tick() const { return batch.tick(); }
    int32_t sender() const { return batch.sender(); }
    size_t views_size() const { return static_cast<size_t>(batch.views_size()); }
    int32_t view_id(size_t view) const { return batch.views(static_cast<int>(view)).view_id(); }
    std::span<const PropertyValue> Values(size_t view) const {
        const wire::ViewState& state = batch.views(static_cast<int>(view));
        // The returned span points into the scratch vector, so the next call to Values overwrites
        // it. A reader that wants to keep values has to copy them.
        scratch.resize(static_cast<size_t>(state.values_size()));
        for (int i = 0; i < state.values_size(); ++i) FromWire(state.values(i), scratch[static_cast<size_t>(i)]);
        return scratch;
    }
};
}  // namespace

// What one networked instantiation left behind. It is stored in `instances` under the first of its
// view ids, the root id, which also names the object in destroy and transfer messages. The object
// is held weakly, because the world may remove it without asking the client.
struct NetClient::Instance {
    int owner = kRoomOwner;
    std::vector<int> viewIds;
    Weak<GameObject> root;
};

// Code that runs inside a client's context gets that client; outside of any context the
// process-wide one answers.
NetClient& Net() {
    ClientContext* ctx = ClientContext::Current();
    return (ctx ? *ctx : ProcessContext()).Service<NetClient>();
}

void NetClient::SetTemplateBuilder(InstantiationBuilder builder) { BuilderOverride() = std::move(builder); }

NetClient::NetClient(ClientContext& ctx) : context(ctx) {
    localPlayer.client = this;
    localPlayer.isLocal = true;
    room.client = this;
    // The arena starts on this block and returns to it on Reset, so traffic that fits into 8 KB
    // needs no heap memory for its messages. The arena keeps the raw pointer: the vector must not
    // be resized afterwards.
    arenaBlock.resize(8 * 1024);
    google::protobuf::ArenaOptions options;
    options.initial_block = arenaBlock.data();
    options.initial_block_size = arenaBlock.size();
    arena = std::make_unique<google::protobuf::Arena>(options);
    // The hooks and the load listener capture `this`, which is why the destructor has to remove
    // all three.
    receiveHook = ctx.AddStageHook(FrameStage::NetworkReceive, [this] { ReceiveStage(); });
    sendHook = ctx.AddStageHook(FrameStage::NetworkSend, [this] { SendStage(); });
    loadListener = ctx.scenes.AddLoadedListener([this](const std::string&) {
        // Reopens the queue just for a load that LoadLevel started; a scene loaded some other way
        // leaves queueRunning as it was.
        if (!holdingForLoad) return;
        holdingForLoad = false;
        queueRunning = true;
    });
}

NetClient::~NetClient() {
    context.RemoveStageHook(receiveHook);
    context.RemoveStageHook(sendHook);
    context.scenes.RemoveLoadedListener(loadListener);
    if (connection) connection->Close();
    // Listeners and views may live longer than the client. Clearing their back pointers keeps
    // their own destruction from calling into a client that is gone. A slot can be null when a
    // listener was removed during a notification.
    for (NetCallbacks* t : targets)
        if (t) t->registeredWith = nullptr;
    for (auto& [id, view] : views) {
        view->registered = false;
        view->client = nullptr;
    }
}

// ---- connection ----

bool NetClient::ConnectUsingSettings() {
    if (state != ClientState::Disconnected) {
        LogError("Connect: the client is already connected");
        return false;
    }
    // The checks come before any field is changed, so a refused connect leaves the client
    // Disconnected and free to try again.
    if (!settings.connector) {
        LogError("Connect: no connector is configured");
        return false;
    }
    if (!NameFits("Connect: the version string", settings.appVersion)) return false;
    connection = settings.connector();
    if (!connection) {
        LogError("Connect: the connector gave no connection");
        return false;
    }
    // Nothing is sent here. OnTransportConnected sends the greeting once the transport is up, and
    // the state stays Connecting until the relay's welcome arrives.
    state = ClientState::Connecting;
    helloSent = false;
    transportLost = false;
    moving = false;
    reliableOut.clear();
    unreliableOut.clear();
    sendTimer = streamTimer = pingTimer = 0;
    return true;
}

bool NetClient::Connect(std::string_view appVersion) {
    settings.appVersion = std::string(appVersion);
    return ConnectUsingSettings();
}

void NetClient::Disconnect() {
    if (state == ClientState::Disconnected) return;
    // The connection is closed directly, so no transport event is waited for; LoseConnection does
    // the rest with the client's own cause.
    if (connection) {
        connection->Close();
        connection.reset();
    }
    LoseConnection(DisconnectCause::DisconnectByClientLogic, true);
}

void NetClient::LoseConnection(DisconnectCause cause, bool dropPending) {
    // A disconnect the game asked for throws away unread messages, while a lost transport leaves
    // them in the inbox ahead of the disconnect notice. The clearing has to come before the notice
    // is appended, or it would remove that too.
    if (dropPending) {
        inbox.clear();
        inboxRead = 0;
    }
    reliableOut.clear();
    unreliableOut.clear();
    if (state == ClientState::Joined || state == ClientState::Leaving || state == ClientState::Joining)
        LeaveRoomLocally();
    state = ClientState::Disconnected;
    moving = false;
    // The notice goes through the inbox like a relay message, so OnDisconnected runs from
    // ReceiveStage and not inside the call to Disconnect. While the queue is held for a scene
    // load, it waits there as well.
    wire::Disconnected message;
    message.set_cause(static_cast<int32_t>(cause));
    AppendMessage(inbox, Out::kDisconnected, message);
}

// Local unscaled time plus the offset taken from the latest pong, so it goes on running between
// pings and is not slowed by the game's time scale.
double NetClient::ServerTime() const { return context.clock.unscaledTime + serverTimeOffset; }

void NetClient::OnTransportConnected() {
    // The greeting has to be the first message on a connection, and it carries the nickname set so
    // far. When the client is moving to another node, the join with its ticket follows at once,
    // without waiting for the welcome.
    wire::Hello hello;
    hello.set_app_version(settings.appVersion);
    hello.set_nickname(localPlayer.nickName);
    Queue(Channel::Reliable, In::kHello, hello);
    helloSent = true;
    if (moving) {
        wire::JoinRoom join;
        join.set_name(moveRoom);
        join.set_ticket(moveTicket);
        Queue(Channel::Reliable, In::kJoinRoom, join);
    }
    // Starts the time measurement right away, since SendStage sends no pings while the client is
    // still Connecting. The flush then puts greeting, join and ping on their way without waiting
    // for the send timer.
    SendPing();
    SendOutgoingCommands();
}

void NetClient::OnTransportPacket(Channel, std::span<const uint8_t> packet) {
    // Packets of both channels go into the same inbox in order of arrival. They are just stored
    // here; ReceiveStage reads them after polling.
    inbox.insert(inbox.end(), packet.begin(), packet.end());
}

void NetClient::OnTransportDisconnected(DisconnectCause cause) {
    // Only noted here, because this is reported while the connection is being polled, and dropping
    // the connection now would destroy the object that is calling. ReceiveStage acts on the flag
    // once Poll has returned.
    transportLost = true;
    lostCause = cause;
}

void NetClient::SendPing() {
    wire::Ping ping;
    // The pong brings this value back, so no table of open pings is needed. Seconds become whole
    // microseconds: 12.5 is sent as 12500000.
    ping.set_client_time_us(std::llround(context.clock.unscaledTime * 1e6));
    Queue(Channel::Reliable, In::kPing, ping);
}

// ---- matchmaking ----

bool NetClient::JoinRandomRoom(const Properties& expected, int expectedMaxPlayers) {
    if (state != ClientState::ConnectedToMaster) {
        LogError("JoinRandomRoom: the client is not connected and outside a room");
        return false;
    }
    if (!KeysFit(expected)) return false;
    wire::JoinRandom m;
    net::ToWire(expected, m.mutable_filter());
    m.set_expected_max_players(expectedMaxPlayers);
    Queue(Channel::Reliable, In::kJoinRandom, m);
    // The state changes before the relay has answered, so a second create or join is refused until
    // OnJoined or OnRequestFailed ends this one. joiningRandom remembers the kind of request, for
    // a redirect and for choosing the failure callback.
    state = ClientState::Joining;
    joiningRandom = true;
    return true;
}

bool NetClient::CreateRoom(std::string_view name, const RoomOptions& options) {
    if (state != ClientState::ConnectedToMaster) {
        LogError("CreateRoom: the client is not connected and outside a room");
        return false;
    }
    // Room name, property keys and listed keys are all checked before the message is built, so a
    // refusal sends nothing and leaves the state unchanged.
    if (!NameFits("CreateRoom: the room name", name) || !KeysFit(options.customRoomProperties) ||
        !std::all_of(options.customRoomPropertiesForLobby.begin(), options.customRoomPropertiesForLobby.end(),
                     [](const std::string& key) { return NameFits("CreateRoom: a listed key", key); }))
        return false;
    wire::CreateRoom m;
    m.set_name(std::string(name));
    m.set_max_players(options.maxPlayers);
    m.set_is_open(options.isOpen);
    m.set_is_visible(options.isVisible);
    m.set_player_ttl_ms(options.playerTtlMs);
    net::ToWire(options.customRoomProperties, m.mutable_properties());
    for (const auto& key : options.customRoomPropertiesForLobby) m.add_listed_keys(key);
    Queue(Channel::Reliable, In::kCreateRoom, m);
    state = ClientState::Joining;
    joiningRandom = false;
    return true;
}

bool NetClient::JoinRoom(std::string_view name) {
    if (state != ClientState::ConnectedToMaster) {
        LogError("JoinRoom: the client is not connected and outside a room");
        return false;
    }
    if (!NameFits("JoinRoom: the room name", name)) return false;
    wire::JoinRoom m;
    m.set_name(std::string(name));
    Queue(Channel::Reliable, In::kJoinRoom, m);
    state = ClientState::Joining;
    joiningRandom = false;
    return true;
}

bool NetClient::LeaveRoom(bool becomeInactive) {
    if (state != ClientState::Joined) {
        LogError("LeaveRoom: the client is not in a room");
        return false;
    }
    wire::LeaveRoom m;
    m.set_become_inactive(becomeInactive);
    Queue(Channel::Reliable, In::kLeaveRoom, m);
    // The room's players and objects stay until the relay confirms with kLeft, and
    // LeaveRoomLocally clears them then. Dispatch ignores ordinary room messages in between.
    state = ClientState::Leaving;
    return true;
}

// ---- the room ----

Player* NetClient::MasterClient() const { return InRoom() ? room.GetPlayer(room.masterActor) : nullptr; }

const std::vector<Player*>& NetClient::PlayerList() const { return room.playerList; }

std::vector<Player*> NetClient::PlayerListOthers() const {
    // The pointers belong to the room's player table; one becomes invalid when its player leaves
    // for good or this client leaves the room, so the list should not be kept across frames.
    std::vector<Player*> out;
    for (Player* p : room.playerList)
        if (!p->isLocal) out.push_back(p);
    return out;
}

bool NetClient::SetMasterClient(const Player& player) {
    if (!IsMasterClient()) {
        LogError("SetMasterClient: only the master client may name a new master");
        return false;
    }
    // Just a request: room.masterActor changes when the relay's kMasterSwitched comes back, so
    // IsMasterClient still answers true right after this call.
    wire::SetMasterClient m;
    m.set_actor(player.ActorNumber());
    Queue(Channel::Reliable, In::kSetMasterClient, m);
    return true;
}

void NetClient::SetNickName(std::string_view nickname) {
    if (localPlayer.nickName == nickname || !NameFits("SetNickName: the nickname", nickname)) return;
    localPlayer.nickName = std::string(nickname);
    // Before the greeting has gone out the name is simply stored, because the greeting will carry
    // it. The same holds during a move to another node, where helloSent is false again.
    if (!helloSent || state == ClientState::Disconnected) return;
    wire::SetNickname m;
    m.set_nickname(localPlayer.nickName);
    Queue(Channel::Reliable, In::kSetNickname, m);
}

bool NetClient::SendRoomProperties(const Properties& changes, const Properties& expected) {
    if (!KeysFit(changes) || !KeysFit(expected)) return false;
    // The room's own table is not touched here; Dispatch merges the changes when the relay sends
    // them back as kRoomProperties.
    wire::SetRoomProperties m;
    net::ToWire(changes, m.mutable_changes());
    net::ToWire(expected, m.mutable_expected());
    Queue(Channel::Reliable, In::kSetRoomProperties, m);
    return true;
}

bool NetClient::SendPlayerProperties(const Properties& changes) {
    if (!KeysFit(changes)) return false;
    wire::SetPlayerProperties m;
    net::ToWire(changes, m.mutable_changes());
    Queue(Channel::Reliable, In::kSetPlayerProperties, m);
    return true;
}

void NetClient::SendRoomFlags(const bool* open, const bool* visible, const int* maxPlayers) {
    wire::SetRoomFlags m;
    // A null pointer means the flag is not to change: its field stays unset in the message, which
    // is different from sending false or 0.
    if (open) m.set_is_open(*open);
    if (visible) m.set_is_visible(*visible);
    if (maxPlayers) m.set_max_players(*maxPlayers);
    Queue(Channel::Reliable, In::kSetRoomFlags, m);
}

// ---- sending ----

void NetClient::Queue(Channel channel, int field, const google::protobuf::MessageLite& body) {
    // An oversized message is logged and dropped, and the caller is not told. The body is measured
    // alone, so 64 bytes of the packet limit are held back for what is added around it.
    if (body.ByteSizeLong() > kMaxPacketBytes - 64) {
        LogError("a message too large for the relay was not sent");
        return;
    }
    Bytes& out = channel == Channel::Reliable ? reliableOut : unreliableOut;
    // Keep packets well under the relay's size limit.
    if (out.size() > 16 * 1024) SendOutgoingCommands();
    // The size check above runs before the append, so a buffer may pass 16 KB by one message. With
    // 15 KB waiting, a 3 KB message makes 18 KB, and the call after that flushes first.
    AppendMessage(out, field, body);
}

void NetClient::SendOutgoingCommands() {
    // Without a connection the buffers are left as they are; connecting or losing a connection
    // empties them.
    if (!connection) return;
    if (!reliableOut.empty()) {
        connection->Send(Channel::Reliable, reliableOut);
        reliableOut.clear();
    }
    if (!unreliableOut.empty()) {
        connection->Send(Channel::Unreliable, unreliableOut);
        unreliableOut.clear();
    }
}

void NetClient::SendStage() {
    if (!connection) return;
    // Unscaled time keeps pings and streams going while the game is paused or slowed.
    const double dt = context.clock.unscaledDeltaTime;
    pingTimer += dt;
    if (state != ClientState::Connecting && TimerDue(pingTimer, settings.pingInterval)) SendPing();
    streamTimer += dt;
    bool streamed = false;
    // Streams are written before the send timer is looked at, so fresh state leaves in the same
    // frame instead of waiting for the next send.
    if (TimerDue(streamTimer, 1.0 / settings.serializationRate)) {
        RunStreams();
        streamed = true;
    }
    sendTimer += dt;
    // TimerDue has to stay on the left of the `||`: it also winds the timer back, and would be
    // skipped on frames with a stream if the operands were swapped.
    if (TimerDue(sendTimer, 1.0 / settings.sendRate) || streamed) SendOutgoingCommands();
}

void NetClient::RunStreams() {
    // Holding the queue for a scene load stops outgoing streams as well as incoming messages.
    // Calls queued on the reliable channel still go out.
    if (!InRoom() || !queueRunning) return;
    // Throws away the previous contents of the shared arena. The batch is needed just until Queue
    // has written it into the outgoing buffer.
    arena->Reset();
    arenaMessages = 0;
    auto* batch = google::protobuf::Arena::CreateMessage<wire::StreamBatch>(arena.get());
    for (auto& [id, view] : views) {
        // IsMine answers whether this client controls the view without looking its owner up
        // when the owner is someone else and this client is not the master.
        if (!view->IsMine() || !view->HasObservers()) continue;
        // The scratch vector is reused from view to view, so it must be emptied first. A view that
        // writes nothing gets no entry in the batch.
        valueScratch.clear();
        view->WriteStream(valueScratch);
        if (valueScratch.empty()) continue;
        wire::ViewState* state = batch->add_views();
        state->set_view_id(id);
        for (const PropertyValue& v : valueScratch) net::ToWire(v, state->add_values());
    }
    // An empty batch is not sent and uses up no tick. The tick rises by one per sent batch, which
    // is how receivers recognise late ones in OnStream.
    if (batch->views_size() == 0) return;
    batch->set_tick(++streamTick);
    Queue(Channel::Unreliable, In::kStream, *batch);
}

// ---- holding back ----

void NetClient::LoadLevel(const std::string& sceneName) {
    // When the scene manager refuses the load, nothing is held back; otherwise the queue would
    // wait for a loaded event that never comes. After a successful start, messages pile up unread
    // in the inbox until the load listener reopens it.
    if (!context.scenes.Load(sceneName)) return;
    holdingForLoad = true;
    queueRunning = false;
}

// ---- callbacks ----

void NetClient::AddCallbackTarget(NetCallbacks* target) {
    // A listener belongs to one client at a time: adding it again to the same client changes
    // nothing, and adding it to another removes it from the first.
    if (!target || target->registeredWith == this) return;
    if (target->registeredWith) target->registeredWith->RemoveCallbackTarget(target);
    targets.push_back(target);
    target->registeredWith = this;
}

void NetClient::RemoveCallbackTarget(NetCallbacks* target) {
    if (!target || target->registeredWith != this) return;
    target->registeredWith = nullptr;
    auto it = std::find(targets.begin(), targets.end(), target);
    if (it == targets.end()) return;
    // During a notification the slot is just set to null, because erasing it would shift the later
    // listeners under the running index and one would be skipped. Notify sweeps the null slots out
    // afterwards.
    if (notifyDepth > 0)
        *it = nullptr;
    else
        targets.erase(it);
}

template <class F>
void NetClient::Notify(F&& call) {
    // Counts nested notifications, since a callback may cause another one. The list is compacted
    // when the outermost ends, so outer loops keep valid indices.
    ++notifyDepth;
    // The count is taken once, so a listener added by a callback is first called at the next
    // notification. Slots are read by index because such an addition may move the vector's
    // storage.
    const size_t count = targets.size();
    for (size_t i = 0; i < count; ++i) {
        NetCallbacks* target = targets[i];
        if (!target) continue;
        // A callback that throws a standard exception is reported, and the listeners after it are
        // still called.
        try {
            call(*target);
        } catch (const std::exception& e) {
            ClientContext::ReportCallbackError(std::string("network callback failed: ") + e.what());
        }
    }
    if (--notifyDepth == 0) std::erase(targets, nullptr);
}

// ---- receiving ----

void NetClient::ReceiveStage() {
    // Polling comes first, so packets that arrived since the last frame are handled in this one.
    // The loss flag it may set is dealt with right after, when the connection can be released.
    if (connection) connection->Poll(*this);
    if (transportLost) {
        transportLost = false;
        connection.reset();
        LoseConnection(lostCause, false);
    }
    // queueRunning is tested for each message: a callback that calls LoadLevel stops the reading
    // there, and the rest stays in the inbox for the new scene.
    while (queueRunning && inboxRead < inbox.size()) {
        PacketReader reader(std::span<const uint8_t>(inbox).subspan(inboxRead));
        std::span<const uint8_t> bytes;
        // When the framing itself cannot be read, the start of the next message is unknown, so the
        // whole inbox is given up. A message whose body fails to parse further down costs just
        // itself.
        if (!reader.Next(bytes)) {
            LogError("the relay sent a packet that does not parse; dropped");
            inbox.clear();
            inboxRead = 0;
            break;
        }
        // The read position moves on before the message is handled. A handler may call Disconnect,
        // which empties the inbox, sets the position to 0 and appends its notice; advancing
        // afterwards would skip that notice.
        inboxRead += reader.Offset();
        // State streams are the frequent case and are read straight from the bytes, without a
        // protobuf message. Whatever this reader declines is parsed in full below, including a
        // stream batch, which Dispatch then hands on as a ParsedBatch.
        if (streamReader.Read(bytes)) {
            ++stats.messagesDispatched;
            OnStream(streamReader);
            continue;
        }
        // Parsed messages pile up in the arena's first block; clearing it every few keeps
        // them there without a clear per message.
        if (arenaMessages >= kMessagesPerArenaReset) {
            arena->Reset();
            arenaMessages = 0;
        }
        ++arenaMessages;
        auto* message = google::protobuf::Arena::CreateMessage<wire::ServerMessage>(arena.get());
        if (!message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
            LogError("the relay sent a message that does not parse; dropped");
            continue;
        }
        ++stats.messagesDispatched;
        Dispatch(*message);
    }
    // The inbox is emptied once all of it has been read. While the queue is held, the unread part
    // stays and inboxRead marks where to go on.
    if (inboxRead >= inbox.size()) {
        inbox.clear();
        inboxRead = 0;
    }
    if (arenaMessages > 0) {
        arena->Reset();
        arenaMessages = 0;
    }
}

void NetClient::Dispatch(wire::ServerMessage& m) {
    // The first switch holds messages that have a meaning outside a room; each checks the state
    // itself where it matters. The second is reached just while Joined.
    switch (m.body_case()) {
        case Out::kWelcome:
            // A move between nodes goes on joining: the callbacks see nothing of it.
            if (moving) localPlayer.userId = m.welcome().user_id();
            // During a move the state is Joining, so the welcome of the new node ends here after
            // the user id has been taken over, and OnConnectedToMaster is not raised a second
            // time.
            if (state != ClientState::Connecting) return;
            state = ClientState::ConnectedToMaster;
            localPlayer.userId = m.welcome().user_id();
            Notify([](NetCallbacks& t) { t.OnConnectedToMaster(); });
            return;
        case Out::kPong: {
            const double now = context.clock.unscaledTime;
            // The round trip, clamped at 0. The displayed ping gives a new sample one eighth of
            // the weight: 100 ms followed by a sample of 180 ms gives 87.5 + 22.5 = 110 ms. The
            // first sample is taken whole.
            const double sample = std::max(0.0, now - m.pong().client_time_us() * 1e-6);
            const double smoothed = pingMeasured ? pingMs * 0.875 + sample * 1000 * 0.125 : sample * 1000;
            pingMs = static_cast<int>(std::lround(smoothed));
            pingMeasured = true;
            // Assumes the answer took half the round trip. A ping sent at 10.0 and answered at
            // 10.1 with server time 500.0 gives 500.0 + 0.05 - 10.1 = 489.95, so ServerTime reads
            // 500.05 at that moment.
            serverTimeOffset = m.pong().server_time_us() * 1e-6 + sample / 2 - now;
            return;
        }
        // LoseConnection puts this message into the inbox. By now the state is already
        // Disconnected, which is why it is handled before the check for Joined.
        case Out::kDisconnected: {
            const auto cause = static_cast<DisconnectCause>(m.disconnected().cause());
            Notify([cause](NetCallbacks& t) { t.OnDisconnected(cause); });
            return;
        }
        case Out::kJoined: return OnJoined(m.joined());
        case Out::kFailed: return OnRequestFailed(m.failed());
        case Out::kRedirect: return MoveToNode(m.redirect());
        case Out::kLeft:
            if (state != ClientState::Leaving) return;
            // The room is cleared and the state set before the callbacks, so a listener may start
            // the next create or join from inside them.
            LeaveRoomLocally();
            state = ClientState::ConnectedToMaster;
            Notify([](NetCallbacks& t) { t.OnLeftRoom(); });
            Notify([](NetCallbacks& t) { t.OnConnectedToMaster(); });
            return;
        default: break;
    }
    if (state != ClientState::Joined) return;  // room traffic that crossed a leave
    switch (m.body_case()) {
        case Out::kPlayerEntered: {
            const auto& info = m.player_entered().player();
            Player& p = AddPlayer(info);
            Notify([&p](NetCallbacks& t) { t.OnPlayerEnteredRoom(p); });
            return;
        }
        case Out::kPlayerLeft: {
            const int actor = m.player_left().actor();
            auto it = room.remotePlayers.find(actor);
            if (it == room.remotePlayers.end()) return;
            Player& p = *it->second;
            // An inactive player may come back, so the entry and the player's objects are kept and
            // just the flag changes.
            if (m.player_left().inactive()) {
                p.inactive = true;
                Notify([&p](NetCallbacks& t) { t.OnPlayerLeftRoom(p); });
                return;
            }
            // The ids are collected first because DestroyInstance erases from the map being
            // walked. Sorting them gives a fixed order of destruction by view id. The objects go
            // before the callback, the player's entry after it.
            std::vector<int> owned;
            for (const auto& [root, instance] : instances)
                if (instance->owner == actor) owned.push_back(root);
            std::sort(owned.begin(), owned.end());
            for (int root : owned) DestroyInstance(root);
            p.inactive = true;
            Notify([&p](NetCallbacks& t) { t.OnPlayerLeftRoom(p); });
            room.remotePlayers.erase(actor);
            room.SortPlayers();
            return;
        }
        case Out::kRoomProperties: {
            Properties changed;
            FromWire(m.room_properties().changes(), changed);
            // Merged before the callback, so a listener that reads the room sees the new values.
            // `changed` still holds the null entries, which tell it about removed keys.
            MergeProperties(room.properties, changed);
            Notify([&changed](NetCallbacks& t) { t.OnRoomPropertiesUpdate(changed); });
            return;
        }
        case Out::kPlayerProperties: {
            const auto& pm = m.player_properties();
            Player* p = FindPlayer(pm.actor());
            if (!p) return;
            // A missing nickname field means the name did not change; an empty name would still be
            // set. The player may be the local one.
            if (pm.has_nickname()) p->nickName = pm.nickname();
            Properties changed;
            FromWire(pm.changes(), changed);
            MergeProperties(p->properties, changed);
            Notify([&](NetCallbacks& t) { t.OnPlayerPropertiesUpdate(*p, changed); });
            return;
        }
        case Out::kRoomFlags: {
            const auto& f = m.room_flags();
            if (f.has_is_open()) room.isOpen = f.is_open();
            if (f.has_is_visible()) room.isVisible = f.is_visible();
            if (f.has_max_players()) room.maxPlayers = f.max_players();
            return;
        }
        case Out::kMasterSwitched: {
            // The number is stored even when that player is not known here; the callback needs a
            // Player and is left out in that case.
            room.masterActor = m.master_switched().actor();
            Player* master = FindPlayer(room.masterActor);
            if (master) Notify([master](NetCallbacks& t) { t.OnMasterClientSwitched(*master); });
            return;
        }
        case Out::kRemoteCall: {
            const auto& call = m.remote_call();
            NetView* view = GetView(call.view_id());
            // A call can arrive for an object that is already destroyed here, so this is a warning
            // and not an error; the call is dropped, not kept for later.
            if (!view) {
                if (LogOn())
                    LogWarning(fmt::format("remote call {} for view {}, which does not exist here", call.method(),
                                           call.view_id()));
                return;
            }
            std::vector<PropertyValue> args(static_cast<size_t>(call.args_size()));
            for (int i = 0; i < call.args_size(); ++i) FromWire(call.args(i), args[static_cast<size_t>(i)]);
            ++stats.remoteCallsRun;
            view->Invoke(call.method(), args, InfoFrom(call.sender(), view));
            return;
        }
        case Out::kInstantiate: return OnInstantiate(*m.mutable_instantiate());
        case Out::kDestroy: return DestroyInstance(m.destroy().view_id());
        case Out::kTransferOwnership: {
            // The message names the root view id, and the new owner is given to the whole
            // instance, child views included. An unknown id is ignored.
            auto it = instances.find(m.transfer_ownership().view_id());
            if (it == instances.end()) return;
            it->second->owner = m.transfer_ownership().new_owner();
            for (int id : it->second->viewIds)
                if (NetView* v = GetView(id)) v->ownerActor = it->second->owner;
            return;
        }
        case Out::kStream: return OnStream(ParsedBatch{m.stream(), valueScratch});
        default: return;
    }
}

void NetClient::OnRequestFailed(const wire::OperationFailed& failed) {
    if (failed.operation() == wire::FAILED_HELLO) {
        // The relay closes the connection next; the disconnect callback follows.
        LogError("the relay refused the greeting: " + failed.message());
        return;
    }
    // An answer that comes when no join or create is pending, such as after a disconnect, is
    // ignored.
    if (state != ClientState::Joining) return;
    // Set before the callbacks, so that OnJoinRandomFailed can call CreateRoom directly.
    state = ClientState::ConnectedToMaster;
    int code = failed.code();
    const std::string& text = failed.message();
    wire::FailedOperation operation = failed.operation();
    // A random join that moved to another node and found its seat gone there found no room.
    if (moving && joiningRandom && operation == wire::FAILED_JOIN) {
        // For example, a random join is redirected and the other node answers FAILED_JOIN with
        // GameFull. The game asked for any room, so it gets OnJoinRandomFailed with
        // NoRandomMatchFound. Other codes are passed on unchanged.
        operation = wire::FAILED_JOIN_RANDOM;
        if (code == ErrorCode::GameClosed || code == ErrorCode::GameFull || code == ErrorCode::GameDoesNotExist)
            code = ErrorCode::NoRandomMatchFound;
    }
    moving = false;
    switch (operation) {
        case wire::FAILED_CREATE: Notify([&](NetCallbacks& t) { t.OnCreateRoomFailed(code, text); }); break;
        case wire::FAILED_JOIN_RANDOM: Notify([&](NetCallbacks& t) { t.OnJoinRandomFailed(code, text); }); break;
        default: Notify([&](NetCallbacks& t) { t.OnJoinRoomFailed(code, text); }); break;
    }
}

void NetClient::MoveToNode(const wire::Redirect& redirect) {
    // One redirect is followed per join; another one that arrives during the move is ignored.
    if (state != ClientState::Joining || moving) return;
    std::unique_ptr<ClientConnection> next = settings.nodeConnector ? settings.nodeConnector(redirect.address()) : nullptr;
    // The new connection is made before the old one is closed. When there is none, the client
    // keeps its present connection, returns to ConnectedToMaster through OnRequestFailed and may
    // try another room.
    if (!next) {
        wire::OperationFailed failed;
        failed.set_operation(joiningRandom ? wire::FAILED_JOIN_RANDOM : wire::FAILED_JOIN);
        failed.set_code(joiningRandom ? ErrorCode::NoRandomMatchFound : ErrorCode::GameDoesNotExist);
        failed.set_message("the room is on another relay node, at " + redirect.address() + ", which this client cannot reach");
        LogError(failed.message());
        return OnRequestFailed(failed);
    }
    connection->Close();
    connection = std::move(next);
    // The state stays Joining during the move, so new requests are refused. The room and ticket
    // are kept until OnTransportConnected can send them to the new node.
    moving = true;
    moveRoom = redirect.room();
    moveTicket = redirect.ticket();
    helloSent = false;
    // Whatever was queued was for the node left behind.
    reliableOut.clear();
    unreliableOut.clear();
}

void NetClient::OnJoined(const wire::Joined& joined) {
    if (state != ClientState::Joining) return;
    moving = false;
    const auto& info = joined.room();
    room.name = info.name();
    room.maxPlayers = info.max_players();
    room.isOpen = info.is_open();
    room.isVisible = info.is_visible();
    // Cleared first, because the table may still hold entries from an earlier room.
    room.properties.clear();
    FromWire(info.properties(), room.properties);
    room.listedKeys.assign(info.listed_keys().begin(), info.listed_keys().end());
    room.masterActor = info.master_actor();
    room.remotePlayers.clear();
    localPlayer.actorNumber = joined.local_actor();
    localPlayer.inactive = false;
    for (const auto& p : info.players()) {
        // The local player is in the relay's list too, but lives in localPlayer and must not get a
        // second entry among the remote ones.
        if (p.actor() == localPlayer.actorNumber) continue;
        AddPlayer(p);
    }
    // AddPlayer sorts after each player, yet in a room without others it is never called, and the
    // list still has to take in the local player.
    room.SortPlayers();
    state = ClientState::Joined;
    // View ids contain the actor number, so counting restarts at 1 in each room. The highest room
    // object id starts one below the first valid id and rises as OnInstantiate reports objects
    // that already exist.
    nextOwnViewIndex = 1;
    highestRoomObjectId = kFirstRoomObjectViewId - 1;
    streamTick = 0;
    // The local table travels with the player from room to room.
    if (!localPlayer.properties.empty()) SendPlayerProperties(localPlayer.properties);
    // The room and the Joined state are complete at this point, so both callbacks may already
    // instantiate objects or send remote calls.
    if (joined.created()) Notify([](NetCallbacks& t) { t.OnCreatedRoom(); });
    Notify([](NetCallbacks& t) { t.OnJoinedRoom(); });
}

void NetClient::LeaveRoomLocally() {
    // DestroyInstance erases from `instances`, so the ids are copied before the first one is
    // destroyed. The local player's properties are left alone, because OnJoined sends them into
    // the next room.
    std::vector<int> roots;
    for (const auto& [root, instance] : instances) roots.push_back(root);
    std::sort(roots.begin(), roots.end());
    for (int root : roots) DestroyInstance(root);
    room.remotePlayers.clear();
    room.playerList.clear();
    room.playerActors.clear();
    room.properties.clear();
    room.masterActor = 0;
    room.name.clear();
    localPlayer.actorNumber = 0;
}

Player* NetClient::FindPlayer(int actorNumber) { return room.GetPlayer(actorNumber); }

Player& NetClient::AddPlayer(const wire::PlayerInfo& info) {
    // An entry that exists already, such as that of an inactive player who returns, is filled
    // again in place, so pointers to this Player stay valid.
    auto& slot = room.remotePlayers[info.actor()];
    if (!slot) slot = std::make_unique<Player>();
    slot->client = this;
    slot->actorNumber = info.actor();
    slot->nickName = info.nickname();
    slot->userId = info.user_id();
    slot->inactive = info.inactive();
    slot->properties.clear();
    FromWire(info.properties(), slot->properties);
    room.SortPlayers();
    return *slot;
}

NetMessageInfo NetClient::InfoFrom(int actor, NetView* view) {
    NetMessageInfo info;
    // Sender may be null when the actor is no longer in the room; SenderActor still holds the
    // number.
    info.Sender = FindPlayer(actor);
    info.SenderActor = actor;
    info.View = view;
    return info;
}

// ---- remote calls ----

void NetClient::SendRpc(NetView& view, std::string_view method, RpcTarget target, std::vector<PropertyValue> args) {
    if (!InRoom()) {
        LogError(fmt::format("remote call {} not sent: the client is not in a room", method));
        return;
    }
    if (view.ViewId() == 0) {
        LogError(fmt::format("remote call {} not sent: the view has no id", method));
        return;
    }
    // A master calling the master runs the method here and sends nothing.
    const bool toMasterHere = target == RpcTarget::MasterClient && IsMasterClient();
    if (!toMasterHere) {
        wire::RemoteCall m;
        m.set_view_id(view.ViewId());
        m.set_method(std::string(method));
        m.set_target(ToWire(target));
        for (const PropertyValue& v : args) net::ToWire(v, m.add_args());
        Queue(Channel::Reliable, In::kRemoteCall, m);
    }
    // The message is queued before the method runs, so calls that the method itself sends come
    // after this one on the reliable channel. AllViaServer is not run here: its caller gets it
    // back from the relay, in order with everybody else's calls.
    if (target == RpcTarget::All || toMasterHere) {
        ++stats.remoteCallsRun;
        view.Invoke(method, args, InfoFrom(localPlayer.actorNumber, &view));
    }
}

// ---- networked objects ----

void NetClient::RegisterView(NetView& view) {
    // Id 0 means no id was given yet; such a view is not reachable from the network.
    if (view.ViewId() == 0) return;
    auto [it, inserted] = views.emplace(view.ViewId(), &view);
    if (!inserted && it->second != &view) {
        LogError(fmt::format("view id {} is used twice; the newer view replaces the older", view.ViewId()));
        // The older view is detached, so when it is destroyed later, UnregisterView returns early
        // and does not remove the newer one.
        it->second->registered = false;
        it->second->client = nullptr;
        it->second = &view;
    }
    // viewsById holds the same entries as `views`, sorted by id for the binary search in GetView.
    // Both have to change together, here and in UnregisterView.
    auto at = std::lower_bound(viewsById.begin(), viewsById.end(), view.ViewId(), IdBefore);
    if (at != viewsById.end() && at->first == view.ViewId())
        at->second = &view;
    else
        viewsById.insert(at, {view.ViewId(), &view});
    view.registered = true;
    view.client = this;
}

void NetClient::UnregisterView(NetView& view) {
    if (!view.registered) return;
    view.registered = false;
    view.client = nullptr;
    auto it = views.find(view.ViewId());
    if (it != views.end() && it->second == &view) {
        views.erase(it);
        viewsById.erase(std::lower_bound(viewsById.begin(), viewsById.end(), view.ViewId(), IdBefore));
    }
    // Drops the instance record when the root view goes. The id of a child view is not a key in
    // this map, so removing a child leaves the record in place.
    instances.erase(view.ViewId());
}

NetView* NetClient::GetView(int viewId) const {
    auto it = std::lower_bound(viewsById.begin(), viewsById.end(), viewId, IdBefore);
    return it != viewsById.end() && it->first == viewId ? it->second : nullptr;
}

GameObject* NetClient::Instantiate(const std::string& path, Vector3 position, Quaternion rotation,
                                   std::vector<PropertyValue> data) {
    if (!InRoom()) {
        LogError("Failed to Instantiate prefab: " + path + ". Client should be in a room.");
        return nullptr;
    }
    return InstantiateAs(path, position, rotation, data, false);
}

GameObject* NetClient::InstantiateRoomObject(const std::string& path, Vector3 position, Quaternion rotation,
                                             std::vector<PropertyValue> data) {
    if (!IsMasterClient()) {
        LogError("Failed to InstantiateRoomObject prefab: " + path + ". Only the master client may.");
        return nullptr;
    }
    return InstantiateAs(path, position, rotation, data, true);
}

GameObject* NetClient::InstantiateAs(const std::string& path, Vector3 position, Quaternion rotation,
                                     const std::vector<PropertyValue>& data, bool roomObject) {
    // The object is described as a wire message first and built from that, so the local copy and
    // the remote ones go through the same Spawn.
    wire::Instantiate m;
    m.set_path(path);
    net::ToWire(position, rotation, m.mutable_pose());
    for (const PropertyValue& v : data) net::ToWire(v, m.add_data());
    m.set_room_object(roomObject);
    m.set_owner(roomObject ? kRoomOwner : localPlayer.actorNumber);
    return Spawn(m, true);
}

void NetClient::OnInstantiate(wire::Instantiate& m) {
    // An object whose first view id is already registered is here already; building it again would
    // take the id away from the existing one.
    if (m.view_ids().empty() || views.count(m.view_ids(0))) return;
    // Each client follows the highest room object id, not just the master, so whoever becomes
    // master next goes on numbering above the existing objects.
    for (int id : m.view_ids())
        if (IsRoomObjectViewId(id)) highestRoomObjectId = std::max(highestRoomObjectId, id);
    Spawn(m, false);
}

GameObject* NetClient::Spawn(wire::Instantiate& m, bool local) {
    // Makes this client's context current while the object is built, so its components find this
    // client through Net(), even with several clients in one process.
    ContextScope scope(context);
    Vector3 position;
    Quaternion rotation;
    FromWire(m.pose(), position, rotation);
    // The build stays open until the views are set, so OnCreate already sees them.
    context.world.BeginBuild();
    GameObject* object = nullptr;
    if (const InstantiationBuilder& builder = BuilderOverride()) {
        object = builder(m.path());
        if (object) object->transform.SetPositionAndRotation(position, rotation);
    } else if (const ObjectTemplate objectTemplate = Resources::LoadTemplate(m.path())) {
        object = objectTemplate.Instantiate(position, rotation);
    }
    if (!object) {
        context.world.EndBuild();
        LogError("networked template not found: " + m.path());
        return nullptr;
    }
    // Ids are matched to views by position in this list, so a template has to give its views in
    // the same order on all clients.
    std::vector<NetView*> netViews = object->GetAllInChildren<NetView>(true);
    if (local) {
        for (size_t i = 0; i < netViews.size(); ++i) {
            // The first view of actor 3 gets 3 * kViewIdsPerActor + 1. The last index an actor may
            // use is kViewIdsPerActor - 1, because the next one would fall into the range of actor
            // 4. Room objects take the ids below kViewIdsPerActor.
            int id = m.room_object() ? ++highestRoomObjectId
                                     : localPlayer.actorNumber * kViewIdsPerActor + nextOwnViewIndex++;
            if (m.room_object() ? id >= kViewIdsPerActor : nextOwnViewIndex > kViewIdsPerActor) {
                LogError("no view ids left for " + m.path());
                // Emptying the list gives up the ids already handed to earlier views of this
                // object, so the check below destroys it as a whole and nothing is sent.
                m.clear_view_ids();
                break;
            }
            m.add_view_ids(id);
        }
        if (m.view_ids().empty()) {
            if (netViews.empty()) LogError("networked template has no view: " + m.path());
            context.world.Destroy(object);
            context.world.EndBuild();
            return nullptr;
        }
    } else if (static_cast<int>(netViews.size()) != m.view_ids_size()) {
        // A different number of views is logged but not refused: ids are given to as many views as
        // both sides have, and the rest stay without one.
        LogError(fmt::format("networked template {} has {} views, the instantiation names {}", m.path(),
                             netViews.size(), m.view_ids_size()));
    }
    std::vector<PropertyValue> data(static_cast<size_t>(m.data_size()));
    for (int i = 0; i < m.data_size(); ++i) FromWire(m.data(i), data[static_cast<size_t>(i)]);
    auto instance = std::make_unique<Instance>();
    instance->owner = m.owner();
    instance->root = object;
    const size_t count = std::min(netViews.size(), static_cast<size_t>(m.view_ids_size()));
    for (size_t i = 0; i < count; ++i) {
        NetView* v = netViews[i];
        // Has to happen before viewId changes, since UnregisterView finds the entry by the view's
        // current id and would leave the old one behind.
        if (v->registered) UnregisterView(*v);
        v->viewId = m.view_ids(static_cast<int>(i));
        v->ownerActor = m.owner();
        v->instantiationData = data;
        instance->viewIds.push_back(v->viewId);
    }
    const int root = instance->viewIds.empty() ? 0 : instance->viewIds.front();
    // Queued before EndBuild, because closing the build runs OnCreate, which may send remote calls
    // for these views. In this order the other clients get the object first and the calls after
    // it.
    if (local) Queue(Channel::Reliable, In::kInstantiate, m);
    context.world.EndBuild();
    // Views that were created during the build registered themselves; the record comes after,
    // so that registering does not drop it.
    for (size_t i = 0; i < count; ++i)
        if (!netViews[i]->registered && netViews[i]->IsAlive()) RegisterView(*netViews[i]);
    // Without a root id there is no key for a record, so the object stays but cannot be destroyed
    // or handed over through the network.
    if (root == 0) return object;
    instances[root] = std::move(instance);
    // The listeners are told last, when views and record are in place. They are looked for on the
    // root object itself, not on its children.
    NetMessageInfo info = InfoFrom(local ? localPlayer.actorNumber : m.owner(), GetView(root));
    for (const auto& c : object->Components())
        if (auto* listener = dynamic_cast<NetInstantiateListener*>(c.get())) {
            try {
                listener->OnNetInstantiate(info);
            } catch (const std::exception& e) {
                ClientContext::ReportCallbackError(std::string("OnNetInstantiate failed: ") + e.what());
            }
        }
    return object;
}

bool NetClient::Destroy(GameObject* object) {
    if (!object) return false;
    NetView* view = object->Get<NetView>();
    // Just the root view's id is a key in `instances`, so a child of a networked object is refused
    // here; it goes with its root.
    if (!view || !instances.count(view->ViewId())) {
        LogError("Failed to network-remove " + object->name + ": it was not instantiated through the network");
        return false;
    }
    if (InRoom() && !view->IsMine()) {
        LogError("Failed to network-remove " + object->name + ": only its controller may");
        return false;
    }
    // Outside a room there is nobody to tell, and the object is simply removed on this client.
    if (InRoom()) {
        wire::Destroy m;
        m.set_view_id(view->ViewId());
        Queue(Channel::Reliable, In::kDestroy, m);
    }
    DestroyInstance(view->ViewId());
    return true;
}

void NetClient::DestroyInstance(int rootViewId) {
    auto it = instances.find(rootViewId);
    if (it == instances.end()) return;
    // The object is read before the record is erased, and the record is erased before the object
    // is destroyed, so the views unregistering themselves find nothing left to drop. The weak
    // reference gives null when the object is gone already.
    GameObject* root = it->second->root.Get();
    instances.erase(it);
    if (root) vorrel::Destroy(root);
}

void NetClient::SendTransfer(NetView& view, int newOwner) {
    if (!InRoom() || !view.IsMine()) {
        LogError(fmt::format("ownership of view {} not handed over: this client does not control it", view.ViewId()));
        return;
    }
    for (auto& [root, instance] : instances) {
        // Any view of the object may be passed, also a child's: the search finds the instance it
        // belongs to, the whole instance changes owner, and the message carries the root id.
        if (std::find(instance->viewIds.begin(), instance->viewIds.end(), view.ViewId()) == instance->viewIds.end())
            continue;
        // Applied here at once, without waiting for the relay, so IsMine may answer differently as
        // soon as this call returns.
        instance->owner = newOwner;
        for (int id : instance->viewIds)
            if (NetView* v = GetView(id)) v->ownerActor = newOwner;
        wire::TransferOwnership m;
        m.set_view_id(root);
        m.set_new_owner(newOwner);
        Queue(Channel::Reliable, In::kTransferOwnership, m);
        return;
    }
    LogError(fmt::format("ownership of view {} not handed over: it was not instantiated through the network", view.ViewId()));
}

// ---- streams ----

template <class Batch>
void NetClient::OnStream(const Batch& batch) {
    Player* sender = FindPlayer(batch.sender());
    // Batches from players who are not in the room are dropped, and so are this client's own.
    if (!sender || sender->isLocal) return;
    // Newest wins: an update older than one already applied is stale.
    if (batch.tick() <= sender->lastStreamTick) return;
    // If 8 arrives after 6, it is applied; a late 7 is then dropped, and 9 is taken next. The tick
    // is stored before the views are read, so it counts even when none of them exists here.
    sender->lastStreamTick = batch.tick();
    for (size_t v = 0; v < batch.views_size(); ++v) {
        const int id = batch.view_id(v);
        NetView* view = GetView(id);
        if (!view) {
            if (LogOn()) LogWarning(fmt::format("state stream for view {}, which does not exist here", id));
            continue;
        }
        // State is taken from the owner or from the client controlling the view, which may differ.
        // Anyone else is skipped for this view, for instance a former owner whose batch arrives
        // after a transfer, while the other views of the batch are still read.
        if (view->OwnerActorNr() != batch.sender() && view->ControllerActorNr() != batch.sender()) continue;
        NetMessageInfo info;
        info.Sender = sender;
        info.SenderActor = batch.sender();
        info.View = view;
        view->ReadStream(batch.Values(v), info);
        ++stats.streamUpdatesApplied;
    }
}

}  // namespace vorrel::net
