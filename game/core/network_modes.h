// The network-logic classes of the modes. Each is thin: static accessors for its room properties
// and, on every client, the hand-over of a new round state to the mode's scene manager. The
// rules live in the managers.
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
/// Hands a changed state key of `mode` to the round lifecycle running on this client.
void ForwardRoundState(GameMode mode, const vorrel::net::Properties& changed);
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
        detail::ForwardRoundState(M, changed);
    }

private:
    using Keys = Client::Net::Extension::RoomPropertyType;
};

class PuppetsMode : public RoundNetworkMode<GameMode::Puppets> {};
class ParkourMode : public RoundNetworkMode<GameMode::Parkour> {};
class TugofWarMode : public RoundNetworkMode<GameMode::TugofWar> {};
class PinballMode : public RoundNetworkMode<GameMode::Pinball> {};
class GlassBridgeMode : public RoundNetworkMode<GameMode::GlassBridge> {};
class VorrelMode : public RoundNetworkMode<GameMode::Vorrel> {};
class RunChaseMode : public RoundNetworkMode<GameMode::RunChase> {};
class MoveGridMode : public RoundNetworkMode<GameMode::MoveGrid> {};
class EscapeMode : public RoundNetworkMode<GameMode::Escape> {};
class CatchHatMode : public RoundNetworkMode<GameMode::CatchHat> {};
class ChangeBodyMode : public RoundNetworkMode<GameMode::ChangeBody> {};
class LightningBoltMode : public RoundNetworkMode<GameMode::LightningBolt> {};
class HideAndSeekMode : public RoundNetworkMode<GameMode::HideAndSeek> {};

/// The tournament's network logic: reserved accessors, nothing reads or writes them.
class KnockoutMode : public BaseNetworkMode {
public:
    static KnockoutGameState ModeState() {
        return CurrentRoomProperty<KnockoutGameState>::Get(Client::Net::Extension::RoomPropertyType::KnockoutGameState);
    }
    static void SetModeState(KnockoutGameState value) {
        CurrentRoomProperty<KnockoutGameState>::Set(Client::Net::Extension::RoomPropertyType::KnockoutGameState, value);
    }
    static int ModeIndex() {
        return CurrentRoomProperty<int>::Get(Client::Net::Extension::RoomPropertyType::KnockoutModeIndex);
    }
    static void SetModeIndex(int value) {
        CurrentRoomProperty<int>::Set(Client::Net::Extension::RoomPropertyType::KnockoutModeIndex, value);
    }

    void Initialize() override {}
    bool Update() override { return true; }
    void UnInitialize() override {}
    void OnSerializeView(vorrel::net::NetStream&, const vorrel::net::NetMessageInfo&) override {}
};

}  // namespace Kavo::Game
