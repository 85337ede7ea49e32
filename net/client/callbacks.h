// The relay client's callbacks. A listener derives from NetCallbacks, overrides what it needs
// and registers with NetClient::AddCallbackTarget; several listeners may be registered, and each
// is called in the order it was added. A listener that is destroyed unregisters itself.
//
// Callbacks run on the client's own frame, in the network receive step (or at once for the
// client's own remote calls), never from another thread.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "net/core/property_value.h"
#include "net/core/types.h"

namespace vorrel::net {

class NetClient;
class Player;

class NetCallbacks {
public:
    NetCallbacks() = default;
    NetCallbacks(const NetCallbacks&) = delete;
    NetCallbacks& operator=(const NetCallbacks&) = delete;
    virtual ~NetCallbacks();

    /// Connected and ready for matchmaking; also after leaving a room.
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause cause) { (void)cause; }
    /// This client created the room it is joining (OnJoinedRoom follows).
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnCreateRoomFailed(int returnCode, const std::string& message) { (void)returnCode, (void)message; }
    virtual void OnJoinRoomFailed(int returnCode, const std::string& message) { (void)returnCode, (void)message; }
    virtual void OnJoinRandomFailed(int returnCode, const std::string& message) { (void)returnCode, (void)message; }
    virtual void OnPlayerEnteredRoom(Player& newPlayer) { (void)newPlayer; }
    /// The player is still readable during the call; IsInactive() tells a leave as inactive player.
    virtual void OnPlayerLeftRoom(Player& otherPlayer) { (void)otherPlayer; }
    /// The entries that changed (a null value: the key was removed), also for this client's own changes.
    virtual void OnRoomPropertiesUpdate(const Properties& changed) { (void)changed; }
    /// Changed entries of one player's table; empty when only the nickname changed.
    virtual void OnPlayerPropertiesUpdate(Player& target, const Properties& changed) { (void)target, (void)changed; }
    virtual void OnMasterClientSwitched(Player& newMasterClient) { (void)newMasterClient; }

private:
    friend class NetClient;
    NetClient* registeredWith = nullptr;
};

/// A component that receives the callbacks of its own client while it is enabled.
class NetBehaviour : public Component, public NetCallbacks {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vorrel::net
