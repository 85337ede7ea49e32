// The network logic every mode that plays a round shares: static accessors for the round's room
// properties, and on every client the hand-over of what changed in the room to the mode's scene
// manager. A mode's own class (game/modes/<mode>/<mode>_mode.h) derives from it and adds the
// typed accessors of its own keys; the rules live in the mode's manager.
#pragma once

#include "game/core/base_network_mode.h"
#include "game/core/game_mode.h"
#include "game/core/mode_round_settings.h"
#include "game/core/net_property_extensions.h"
#include "game/core/property_keys.h"
#include "game/core/round_state.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

namespace detail {
/// Hands the changed room entries to the round lifecycle of `mode` running on this client.
void ForwardRoomProperties(GameMode mode, const vorrel::net::Properties& changed);
}  // namespace detail

/// Reads and set-if-changed writes of one room property of the current room.
template <class T>
struct CurrentRoomProperty {
    static T Get(const char* key) {
        return Client::Net::Extension::NetPropertyExtensions::GetRoomProperty<T>(vorrel::net::Net().CurrentRoom(), key);
    }
    static void Set(const char* key, const T& value) {
        Client::Net::Extension::NetPropertyExtensions::SetRoomProperty(vorrel::net::Net().CurrentRoom(), key, value);
    }
};

/// A mode that plays one round: its state key and the shared countdown keys.
template <GameMode M>
class RoundNetworkMode : public BaseNetworkMode {
public:
    static constexpr GameMode Mode = M;
    static const ModeRoundSettings& Settings() {
        static const ModeRoundSettings& settings = *FindModeRoundSettings(M);
        return settings;
    }

    static RoundState ModeState() { return CurrentRoomProperty<RoundState>::Get(Settings().stateKey); }
    static void SetModeState(RoundState value) { CurrentRoomProperty<RoundState>::Set(Settings().stateKey, value); }
    static int EnterArenaCountdown() { return CurrentRoomProperty<int>::Get(Keys::EnterArenaCountdown); }
    static void SetEnterArenaCountdown(int value) { CurrentRoomProperty<int>::Set(Keys::EnterArenaCountdown, value); }
    static int RoundStartCountdown() { return CurrentRoomProperty<int>::Get(Keys::RoundStartCountdown); }
    static void SetRoundStartCountdown(int value) { CurrentRoomProperty<int>::Set(Keys::RoundStartCountdown, value); }
    static int GameRunningTime() { return CurrentRoomProperty<int>::Get(Keys::GameRunningTime); }
    static void SetGameRunningTime(int value) { CurrentRoomProperty<int>::Set(Keys::GameRunningTime, value); }

    void Initialize() override {}
    bool Update() override { return true; }
    void UnInitialize() override {}
    void OnSerializeView(vorrel::net::NetStream&, const vorrel::net::NetMessageInfo&) override {}
    void OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) override {
        detail::ForwardRoomProperties(M, changed);
    }

protected:
    using Keys = Client::Net::Extension::RoomPropertyType;
};

}  // namespace Kavo::Game
