// The tournament's network logic: reserved accessors, nothing reads or writes them.
#pragma once

#include "game/core/round_network_mode.h"

namespace Kavo::Game {

// Gives typed access to two tournament values held by the current room; the overrides are empty,
// so starting or ending an instance changes nothing there.
class KnockoutMode : public BaseNetworkMode {
public:
    // Outside a room this reads as the enum's zero value.
    static KnockoutGameState ModeState() {
        return CurrentRoomProperty<KnockoutGameState>::Get(Client::Net::Extension::RoomPropertyType::KnockoutGameState);
    }
    static void SetModeState(KnockoutGameState value) {
        CurrentRoomProperty<KnockoutGameState>::Set(Client::Net::Extension::RoomPropertyType::KnockoutGameState, value);
    }
    static int ModeIndex() {
        return CurrentRoomProperty<int>::Get(Client::Net::Extension::RoomPropertyType::KnockoutModeIndex);
    }
    // Nothing is sent when the room already holds the value, or for 0 while the key is missing.
    static void SetModeIndex(int value) {
        CurrentRoomProperty<int>::Set(Client::Net::Extension::RoomPropertyType::KnockoutModeIndex, value);
    }

    void Initialize() override {}
    bool Update() override { return true; }
    void UnInitialize() override {}
    void OnSerializeView(vorrel::net::NetStream&, const vorrel::net::NetMessageInfo&) override {}
};

}  // namespace Kavo::Game
