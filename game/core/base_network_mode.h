// The network-logic contract of a mode: the game manager creates one for the mode being played
// and forwards to it the frame update and the relay's callbacks.
#pragma once

#include <cstdint>

#include "net/client/net_view.h"
#include "net/client/room.h"
#include "net/core/property_value.h"
#include "net/core/types.h"

namespace Kavo::Game {

class CharacterModeLink;

/// What a mode reports at its end; it carries nothing.
struct ModeResult {};

class BaseNetworkMode {
public:
    virtual ~BaseNetworkMode() = default;

    virtual void Initialize() = 0;
    /// Once a frame while the mode is played.
    virtual bool Update() = 0;
    virtual void UnInitialize() = 0;
    /// Each state-stream tick of the game manager's view.
    virtual void OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) = 0;
    /// A network event (the codes of EventCode); nothing raises one yet.
    virtual void OnNetEventCall(uint8_t eventCode, const vorrel::net::PropertyValue& content, int senderId) {
        (void)eventCode, (void)content, (void)senderId;
    }
    virtual ModeResult CalResult() { return {}; }
    /// The room entries that changed, also for this client's own writes.
    virtual void OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) { (void)changed; }
    virtual void OnPlayerPropertiesChanged(vorrel::net::Player& player, const vorrel::net::Properties& changed) {
        (void)player, (void)changed;
    }
    virtual void OnMasterClientSwitched(vorrel::net::Player& newMasterClient) { (void)newMasterClient; }
    virtual void OnDisconnected(vorrel::net::DisconnectCause cause) { (void)cause; }
    /// What the mode changes about the characters of its scene; null: the common rules.
    virtual CharacterModeLink* CharacterLink() { return nullptr; }
    /// On the master: whether a batch of `point` points for `team` from the player the relay
    /// stamped in `info` counts. Only a mode played in teams takes points.
    virtual bool AcceptsPointBatch(int team, int point, const vorrel::net::NetMessageInfo& info) {
        (void)team, (void)point, (void)info;
        return false;
    }
};

}  // namespace Kavo::Game
