// The relay client of one client context: connecting, matchmaking, the current room and its
// players, remote calls, networked objects, state streams and scene loads that hold incoming
// messages back until the new scene exists.
//
//     NetClient& net = Net();                 // the current context's client
//     net.settings.appVersion = "MyGame_1";   // settings.connector says how to reach the relay
//     net.ConnectUsingSettings();             // OnConnectedToMaster follows
//     net.JoinRandomRoom({{"a", 3}});         // OnJoinedRoom, or OnJoinRandomFailed(32760, ...)
//
// Every frame the client dispatches what arrived (FrameStage::NetworkReceive) and, at the
// stream rate, writes the state streams of the views it controls; at the send rate it hands
// everything queued to the transport (FrameStage::NetworkSend). SendOutgoingCommands() sends
// at once. Requests return false (and log) when the client is not in a state to make them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "net/client/callbacks.h"
#include "net/client/net_view.h"
#include "net/client/room.h"
#include "net/core/property_value.h"
#include "net/core/types.h"
#include "net/core/wire.h"
#include "net/transport/transport.h"

namespace google::protobuf {
class Arena;
class MessageLite;
}  // namespace google::protobuf

namespace vorrel::net {

namespace wire {
class ServerMessage;
class Joined;
class OperationFailed;
class Redirect;
class StreamBatch;
class Instantiate;
class PlayerInfo;
}  // namespace wire

enum class ClientState {
    Disconnected,
    /// Waiting for the transport and the relay's welcome.
    Connecting,
    /// Connected, in no room: ready for matchmaking.
    ConnectedToMaster,
    Joining,
    Joined,
    Leaving,
};

struct ClientSettings {
    /// Clients of different version strings never see each other's rooms.
    std::string appVersion;
    /// How to reach the relay (an in-process network or a UDP address).
    Connector connector;
    /// How to reach another node of the relay's cluster when matchmaking places the client in a
    /// room there; unset, such a join fails.
    NodeConnector nodeConnector;
    /// Times per second queued messages are handed to the transport.
    int sendRate = 20;
    /// Times per second the views this client controls write their state streams.
    int serializationRate = 10;
    /// Seconds between round-trip measurements.
    float pingInterval = 2.0f;
};

struct RoomOptions {
    /// 0: no limit.
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customRoomProperties;
    /// The keys matchmaking may filter on.
    std::vector<std::string> customRoomPropertiesForLobby;
    /// How long a player who leaves as an inactive player stays listed; 0: leaving is leaving.
    int playerTtlMs = 0;
};

struct ClientStats {
    uint64_t messagesDispatched = 0;
    /// State stream updates of single views applied to this client's copies.
    uint64_t streamUpdatesApplied = 0;
    uint64_t remoteCallsRun = 0;
};

/// Builds the object for a networked instantiation of `path` on the current context (null: no such
/// template), in place of the engine's registered object templates.
using InstantiationBuilder = std::function<GameObject*(const std::string& path)>;

class NetClient : public ContextService, private ConnectionListener {
public:
    /// Replaces the engine's object templates for networked instantiation, process-wide (for
    /// tests that build their own objects); null restores them.
    static void SetTemplateBuilder(InstantiationBuilder builder);

    explicit NetClient(ClientContext& ctx);
    ~NetClient() override;
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    ClientSettings settings;

    // ---- connection ----
    /// Connects with `settings`; false when already connected or no connector is set.
    bool ConnectUsingSettings();
    /// Connects under `appVersion` (stored in settings).
    bool Connect(std::string_view appVersion);
    /// Drops the connection; OnDisconnected(DisconnectByClientLogic) follows at the next dispatch.
    /// Messages not yet dispatched are dropped.
    void Disconnect();
    ClientState State() const { return state; }
    bool IsConnected() const { return state != ClientState::Disconnected; }
    /// Connected and not waiting for an answer to a room request.
    bool IsConnectedAndReady() const { return state == ClientState::ConnectedToMaster || state == ClientState::Joined; }
    bool InRoom() const { return state == ClientState::Joined; }
    /// Round-trip time to the relay in milliseconds (smoothed), 0 before the first measurement.
    int GetPing() const { return pingMs; }
    /// The relay's clock in seconds, as estimated from the round-trip measurements.
    double ServerTime() const;

    // ---- matchmaking ----
    /// Joins the oldest open, visible, not full room whose listed properties equal `expected`.
    bool JoinRandomRoom(const Properties& expected = {}, int expectedMaxPlayers = 0);
    /// Creates a room (an empty name: the relay names it) and joins it at once.
    bool CreateRoom(std::string_view name, const RoomOptions& options);
    bool JoinRoom(std::string_view name);
    /// Leaves the room; OnLeftRoom and OnConnectedToMaster follow. Objects this client knew
    /// from the room are destroyed locally.
    bool LeaveRoom(bool becomeInactive = false);

    // ---- the room ----
    Room* CurrentRoom() { return InRoom() ? &room : nullptr; }
    Player& LocalPlayer() { return localPlayer; }
    const Player& LocalPlayer() const { return localPlayer; }
    bool IsMasterClient() const { return InRoom() && room.masterActor == localPlayer.actorNumber; }
    Player* MasterClient() const;
    /// Every player of the room by actor number (empty outside a room).
    const std::vector<Player*>& PlayerList() const;
    std::vector<Player*> PlayerListOthers() const;
    /// Asks the relay to make `player` the master client (only the master may).
    bool SetMasterClient(const Player& player);
    const std::string& NickName() const { return localPlayer.nickName; }
    /// Sets the local player's nickname and, in a room, tells everyone.
    void SetNickName(std::string_view nickname);

    // ---- sending ----
    /// Hands everything queued to the transport now.
    void SendOutgoingCommands();
    int SendRate() const { return settings.sendRate; }
    void SetSendRate(int perSecond) { settings.sendRate = perSecond > 0 ? perSecond : 1; }
    int SerializationRate() const { return settings.serializationRate; }
    void SetSerializationRate(int perSecond) { settings.serializationRate = perSecond > 0 ? perSecond : 1; }

    // ---- holding messages back ----
    bool IsMessageQueueRunning() const { return queueRunning; }
    /// While false, nothing received is dispatched and no state streams are written.
    void SetMessageQueueRunning(bool running) { queueRunning = running; }
    /// Loads a scene (at the end of this frame) and holds incoming messages back until it exists.
    void LoadLevel(const std::string& sceneName);

    // ---- callbacks ----
    void AddCallbackTarget(NetCallbacks* target);
    void RemoveCallbackTarget(NetCallbacks* target);

    // ---- networked objects ----
    /// Creates the object template registered at `path` (engine Resources) on every client of
    /// the room, owned by the local player. The object is built, placed and given its views and
    /// data before its components are created; null (logged) outside a room or for an unknown path.
    GameObject* Instantiate(const std::string& path, Vector3 position, Quaternion rotation,
                            std::vector<PropertyValue> data = {});
    /// The same for an object of the room, controlled by whoever is master; only the master may.
    GameObject* InstantiateRoomObject(const std::string& path, Vector3 position, Quaternion rotation,
                                      std::vector<PropertyValue> data = {});
    /// Destroys a networked object on every client; only its controller may.
    bool Destroy(GameObject* object);
    NetView* GetView(int viewId) const;

    const ClientStats& Stats() const { return stats; }
    ClientContext& Context() const { return context; }

    // Used by NetView and Room.
    void RegisterView(NetView& view);
    void UnregisterView(NetView& view);
    void SendRpc(NetView& view, std::string_view method, RpcTarget target, std::vector<PropertyValue> args);
    void SendTransfer(NetView& view, int newOwner);
    /// False (logged) when a key is longer than the relay takes.
    bool SendRoomProperties(const Properties& changes, const Properties& expected);
    bool SendPlayerProperties(const Properties& changes);
    void SendRoomFlags(const bool* open, const bool* visible, const int* maxPlayers);

private:
    struct Instance;

    void ReceiveStage();
    void SendStage();
    void OnTransportConnected() override;
    void OnTransportPacket(Channel channel, std::span<const uint8_t> packet) override;
    void OnTransportDisconnected(DisconnectCause cause) override;

    void Queue(Channel channel, int field, const google::protobuf::MessageLite& body);
    void Dispatch(wire::ServerMessage& message);
    void OnJoined(const wire::Joined& joined);
    /// Moves the connection to the node that hosts the room matchmaking chose; the callbacks
    /// see only the join's outcome.
    void MoveToNode(const wire::Redirect& redirect);
    void OnRequestFailed(const wire::OperationFailed& failed);
    void OnInstantiate(wire::Instantiate& message);
    /// Applies a stream batch, as a StreamBatchReader gives it.
    template <class Batch>
    void OnStream(const Batch& batch);
    void LeaveRoomLocally();
    /// Ends the session; the disconnect reaches the callbacks after what already arrived, or
    /// alone when `dropPending`.
    void LoseConnection(DisconnectCause cause, bool dropPending);
    void SendPing();
    void RunStreams();
    /// Builds a networked object; for a local one it also picks the view ids and queues the message.
    GameObject* Spawn(wire::Instantiate& message, bool local);
    GameObject* InstantiateAs(const std::string& path, Vector3 position, Quaternion rotation,
                              const std::vector<PropertyValue>& data, bool roomObject);
    void DestroyInstance(int rootViewId);
    Player* FindPlayer(int actorNumber);
    Player& AddPlayer(const wire::PlayerInfo& info);
    NetMessageInfo InfoFrom(int actor, NetView* view);

    template <class F>
    void Notify(F&& call);

    ClientContext& context;
    ClientState state = ClientState::Disconnected;
    std::unique_ptr<ClientConnection> connection;
    bool helloSent = false;
    bool transportLost = false;
    /// The pending request is a random join (a failure after a move is reported as its failure).
    bool joiningRandom = false;
    /// On the way to another node: the room there and the ticket that holds the seat.
    bool moving = false;
    std::string moveRoom, moveTicket;
    DisconnectCause lostCause = DisconnectCause::None;

    Room room;
    Player localPlayer;
    Properties pendingPlayerProperties;

    // Received messages waiting for dispatch (a run of packet entries), and where dispatch stands.
    Bytes inbox;
    size_t inboxRead = 0;
    bool queueRunning = true;
    bool holdingForLoad = false;
    Bytes reliableOut, unreliableOut;

    std::unordered_map<int, NetView*> views;
    // The same views sorted by id, for the many lookups of every stream and call: a search in
    // one block of memory instead of a hash and two scattered reads. Writing streams walks
    // `views`, whose order the wire keeps.
    std::vector<std::pair<int, NetView*>> viewsById;
    std::unordered_map<int, std::unique_ptr<Instance>> instances;
    int nextOwnViewIndex = 1;
    int highestRoomObjectId = kFirstRoomObjectViewId - 1;

    std::vector<NetCallbacks*> targets;
    int notifyDepth = 0;

    double sendTimer = 0, streamTimer = 0, pingTimer = 0;
    uint32_t streamTick = 0;
    int pingMs = 0;
    bool pingMeasured = false;
    double serverTimeOffset = 0;

    std::vector<PropertyValue> valueScratch;
    StreamBatchReader streamReader;
    // The arena lives in its first block, so the block must outlive it.
    std::vector<char> arenaBlock;
    std::unique_ptr<google::protobuf::Arena> arena;
    static constexpr int kMessagesPerArenaReset = 16;
    int arenaMessages = 0;
    int receiveHook = 0, sendHook = 0, loadListener = 0;
    ClientStats stats;
};

/// The current context's relay client.
NetClient& Net();

}  // namespace vorrel::net
