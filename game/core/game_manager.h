// The hub of a mode scene. It creates the network logic of the mode being played and forwards
// to it the frame update and the relay's callbacks, keeps the local player's character,
// publishes the local player's ping, hands the master role to the best-connected other player
// when the master's application goes to the background, and relays chat messages and tug-of-war
// points through its network view, which is the same view on every client.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "game/core/base_network_mode.h"
#include "game/core/game_mode.h"
#include "game/core/property_keys.h"
#include "game/core/published_room_value.h"
#include "game/network/chat_message_args.h"
#include "net/client/callbacks.h"
#include "net/client/net_view.h"

namespace Kavo::Character {
class Character;
}

namespace Kavo::Game {

class GameManager : public vorrel::net::NetBehaviour, public vorrel::net::NetObserver {
public:
    /// The scene view id of the game manager's network view in every mode scene.
    static constexpr int ViewId = 1;
    /// The ping a paused player reports, so that the master role moves away from it.
    static constexpr int PausedPing = 5000;

    /// Set while the game manager of this client's mode scene exists.
    static vorrel::ContextStatic<GameManager*> Instance;

    /// Builds the game manager's object with its network view into the scene being built.
    static GameManager* CreateInScene();

    GameMode gameMode = GameMode::None;
    std::unique_ptr<BaseNetworkMode> baseNetworkMode;
    vorrel::net::NetView* gameNetView = nullptr;
    /// The local player's character, set by the mode manager that creates it.
    Kavo::Character::Character* localCharacter = nullptr;

    /// Starts the mode's network logic; the mode manager calls it when its scene starts.
    void Initinalize(GameMode gameMode);
    /// Releases the mode's network logic before leaving the scene (the argument is not used).
    void UnInitinalize(GameMode gameMode);
    /// Players in the current room; 0 outside a room.
    int GetPlayersCount() const;
    /// Plays the clip once on the source at pitch `Speed`, over what plays already.
    void PlayAudioFun(vorrel::AudioSource* audioSource, const std::shared_ptr<vorrel::AudioClip>& audioClips,
                      float Speed);

    /// Sends the message to every client of the room, this one included.
    void AddOneChatMessage(const ChatMessageArgs& messageArgs);
    /// Sends a tug-of-war point increment to the master client, which alone sums them.
    void SendTugogWarModePointChange(int team, int point);
    /// Hands the master role to the other player with the lowest ping below 1000, if this client is master.
    void ChangeMasterClientifAvailble();

    // Frame and relay callbacks.
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) override;
    void OnDisconnected(vorrel::net::DisconnectCause cause) override;
    void OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) override;
    void OnMasterClientSwitched(vorrel::net::Player& newMasterClient) override;

private:
    void InitializeGameMode(GameMode mode);
    void OnChatMessage(const vorrel::net::ByteArray& parameters, const vorrel::net::NetMessageInfo& info);
    /// Master only: adds a batch of at most 1000 points either way to its team's total, when the
    /// mode takes it from that sender.
    void OnTugogWarModePointChange(int team, int point, const vorrel::net::NetMessageInfo& info);
    void OnApplicationPause(bool paused);

    /// The master's sums of the two sides' points ("u" and "v"). Batches that arrive before the
    /// relay has brought back the last sum add to that sum, not to the room's older copy.
    PublishedRoomValue pointTotals[2] = {PublishedRoomValue(Client::Net::Extension::RoomPropertyType::TugofWarTeam1Hp),
                                         PublishedRoomValue(Client::Net::Extension::RoomPropertyType::TugofWarTeam2Hp)};
};

}  // namespace Kavo::Game
