// Names and numbers shared by the relay server and its clients.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorrel::net {

using Bytes = std::vector<uint8_t>;

/// Return codes of failed room operations, as the join and create callbacks report them.
namespace ErrorCode {
constexpr int GameIdAlreadyExists = 32766;
constexpr int GameFull = 32765;
constexpr int GameClosed = 32764;
constexpr int GameDoesNotExist = 32758;
constexpr int NoRandomMatchFound = 32760;
/// The operation needs a state the client is not in (for example joining while in a room).
constexpr int OperationNotAllowed = -2;
/// A version string, room name, property key or nickname longer than kMaxNameBytes.
constexpr int NameTooLong = -3;
/// A relay node of a cluster cannot reach the room directory the nodes share, so it decides no
/// matchmaking until it can; rooms already playing are not touched.
constexpr int DirectoryUnavailable = -4;
}  // namespace ErrorCode

/// Why a client lost its connection (the disconnected callback's cause).
enum class DisconnectCause : int32_t {
    None = 0,
    /// The client called Disconnect().
    DisconnectByClientLogic = 1,
    /// The server closed the connection: bytes that did not parse, or over the size or rate limits.
    DisconnectByServerLogic = 2,
    /// Nothing arrived for too long (a stalled connection).
    Timeout = 3,
    /// The connection went away at once (the network dropped the client).
    ConnectionLost = 4,
    /// No server could be reached.
    ConnectFailed = 5,
};

const char* DisconnectCauseName(DisconnectCause cause);

/// Who runs a remote call.
enum class RpcTarget : int32_t {
    /// Every client; the sender runs it at once, the others when it arrives.
    All = 0,
    /// Every client but the sender.
    Others = 1,
    /// The master client only (at once when the sender is the master).
    MasterClient = 2,
    /// Every client, the sender included, in the order the server saw the calls.
    AllViaServer = 3,
};

/// The largest packet a relay takes by default; the client library never sends a message
/// that would not fit.
constexpr size_t kMaxPacketBytes = 64 * 1024;

/// The longest version string, room name, property key or nickname a relay takes by default.
constexpr size_t kMaxNameBytes = 64;

/// Transport channels: reliable ones arrive once and in order; unreliable ones may be lost.
enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

/// View ids. Each actor instantiates views in its own block of ids; block 0 belongs to the
/// room: scene views (placed by scene builders, the same on every client) below
/// kFirstRoomObjectViewId, room objects (instantiated by the master) above.
constexpr int32_t kViewIdsPerActor = 10000;
constexpr int32_t kFirstRoomObjectViewId = 5000;
/// The owner number of objects that belong to the room (the master client controls them).
constexpr int32_t kRoomOwner = 0;

inline int32_t ViewBlockOf(int32_t viewId) { return viewId / kViewIdsPerActor; }
inline bool IsSceneViewId(int32_t viewId) { return viewId > 0 && viewId < kFirstRoomObjectViewId; }
inline bool IsRoomObjectViewId(int32_t viewId) {
    return viewId >= kFirstRoomObjectViewId && viewId < kViewIdsPerActor;
}

}  // namespace vorrel::net
