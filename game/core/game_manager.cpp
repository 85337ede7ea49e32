/*
 * Ties the mode's network logic to the life of its scene and carries two kinds of message between
 * clients. OnCreate registers the RPC handlers, then Initinalize stores the view and builds the
 * mode object, which callbacks reach only while the pointer is set. Chat goes to every client and
 * ends as a local event; points go to the master, which checks them with the mode, adds them up
 * and writes the total to the room. Pausing and resuming publish the ping property that
 * ChangeMasterClientifAvailble compares when it picks a new master.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/device/device.h"
#include "engine/log/log.h"
#include "game/character/character.h"
#include "game/common/event_center.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/net_property_extensions.h"
#include "game/core/mode_round_settings.h"
#include "game/core/property_keys.h"
#include "game/network/network_object_serialize.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using Client::Net::Extension::NetPropertyExtensions;
using Client::Net::Extension::PlayerPropertyType;
using Client::Net::Extension::RoomPropertyType;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;
using vorrel::net::Net;

namespace {

/// The most points one batch of the tug of war may move; a larger claim is refused.
constexpr int kMaxPointBatch = 1000;

}  // namespace

vorrel::ContextStatic<GameManager*> GameManager::Instance;

GameManager* GameManager::CreateInScene() {
    auto& world = vorrel::ClientContext::Current()->world;
    world.BeginBuild();
    vorrel::GameObject* object = vorrel::CreateObject("GameManager");
    // The view goes on before the manager because GameManager::OnCreate looks it up on the same
    // object and registers no RPCs when there is none.
    object->Add<vorrel::net::NetView>()->SetViewId(ViewId);
    GameManager* manager = object->Add<GameManager>();
    world.EndBuild();
    return manager;
}

void GameManager::OnCreate() {
    Instance = this;
    if (auto* view = gameObject().Get<vorrel::net::NetView>()) {
        // Both RPC names must match the strings that AddOneChatMessage and
        // SendTugogWarModePointChange send.
        view->RegisterRpc("OnChatMessage", [this](vorrel::net::ByteArray parameters,
                                                  const vorrel::net::NetMessageInfo& info) {
            OnChatMessage(parameters, info);
        });
        view->RegisterRpc("OnTugogWarModePointChange", this, &GameManager::OnTugogWarModePointChange);
    }
    vorrel::Device::Current().AddPauseListener([this](bool paused) { OnApplicationPause(paused); }, this);
}

void GameManager::OnDestroy() {
    // UnInitinalize keeps the pointer, so after it this is a second UnInitialize on the same mode,
    // and a mode has to tolerate that.
    if (baseNetworkMode) baseNetworkMode->UnInitialize();
    // The comparison keeps the end of an old manager from clearing the entry of a newer one.
    if (Instance == this) Instance = nullptr;
}

void GameManager::Initinalize(GameMode mode) {
    // Set before the mode starts, so that its Initialize can already send; until then both send
    // methods return without doing anything.
    gameNetView = gameObject().Get<vorrel::net::NetView>();
    // The characters list is not emptied here: the copies of players who arrived while this
    // scene loaded are already in it, and every character of an earlier scene has left it.
    InitializeGameMode(mode);
}

void GameManager::InitializeGameMode(GameMode mode) {
    gameMode = mode;
    const ModeRoundSettings* settings = FindModeSettings(mode);
    // A mode without settings or without a factory creates no network logic, yet gameMode is still
    // set; this is why the forwarding methods test the pointer.
    if (settings && settings->makeNetworkMode) baseNetworkMode = settings->makeNetworkMode();
    if (baseNetworkMode) baseNetworkMode->Initialize();
}

void GameManager::UnInitinalize(GameMode) {
    if (baseNetworkMode) baseNetworkMode->UnInitialize();
}

void GameManager::OnUpdate() {
    if (gameMode != GameMode::None && baseNetworkMode) baseNetworkMode->Update();
}

int GameManager::GetPlayersCount() const {
    const vorrel::net::Room* room = Net().CurrentRoom();
    return room ? room->PlayerCount() : 0;
}

void GameManager::PlayAudioFun(vorrel::AudioSource* audioSource, const std::shared_ptr<vorrel::AudioClip>& audioClips,
                               float Speed) {
    if (!audioSource || !audioClips) return;
    // The pitch is written to the source and not restored, so it stays until something sets it
    // again.
    audioSource->pitch = Speed;
    audioSource->PlayOneShot(audioClips);
}

void GameManager::OnRoomPropertiesUpdate(const vorrel::net::Properties& changed) {
    for (PublishedRoomValue& total : pointTotals) total.Heard(changed);
    if (baseNetworkMode) baseNetworkMode->OnRoomPropertiesUpdate(changed);
    // The knockout mode is held by its own manager, so it hears room changes even when
    // baseNetworkMode is null.
    if (KnockoutModeManager::Instance && KnockoutModeManager::Instance->kncokoutMode)
        KnockoutModeManager::Instance->kncokoutMode->OnRoomPropertiesUpdate(changed);
}

void GameManager::OnDisconnected(vorrel::net::DisconnectCause cause) {
    if (baseNetworkMode) baseNetworkMode->OnDisconnected(cause);
}

void GameManager::OnSerializeView(vorrel::net::NetStream& stream, const vorrel::net::NetMessageInfo& info) {
    if (baseNetworkMode) baseNetworkMode->OnSerializeView(stream, info);
}

void GameManager::AddOneChatMessage(const ChatMessageArgs& messageArgs) {
    if (!gameNetView) return;
    // This client's own message also comes back through OnChatMessage, so it takes the same path
    // as the others. Its playerId must be the local actor number, or the receivers drop it.
    gameNetView->RPC("OnChatMessage", vorrel::net::RpcTarget::All,
                     NetworkObjectSerialize::SerializeBinary(messageArgs));
}

void GameManager::OnChatMessage(const vorrel::net::ByteArray& parameters, const vorrel::net::NetMessageInfo& info) {
    vorrel::LogError("OnChatMessage");
    if (parameters.empty()) return;
    auto message = NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(parameters);
    if (!message) {
        vorrel::LogError("OnChatMessage: dropped bytes that are no chat message from actor " +
                         std::to_string(info.SenderActor));
        return;
    }
    // The record names its sender, whose name tag shows it: only the sender may speak for itself.
    if (message->playerId != info.SenderActor) {
        vorrel::LogError("OnChatMessage: dropped a message for player " + std::to_string(message->playerId) +
                         " sent by actor " + std::to_string(info.SenderActor));
        return;
    }
    // The argument type selects the signature: listeners of this id must be
    // Callback<ChatMessageArgs>, otherwise Broadcast throws.
    EventCenter::Broadcast(EGameEvent::eGameEvent_ReceiveNewChatMsg, *message);
}

void GameManager::SendTugogWarModePointChange(int team, int point) {
    if (!gameNetView) return;
    gameNetView->RPC("OnTugogWarModePointChange", vorrel::net::RpcTarget::MasterClient, team, point);
}

void GameManager::OnTugogWarModePointChange(int team, int point, const vorrel::net::NetMessageInfo& info) {
    vorrel::LogError("OnTugogWarModePointChange");
    auto& net = Net();
    // The master role can move while a batch is on its way, so the receiver checks that it still
    // holds the role before it writes a total.
    if (!net.InRoom() || !net.IsMasterClient()) return;
    // Both limits are inclusive: 1000 and -1000 pass, 1001 and -1001 are refused. Comparing each
    // side avoids negating the smallest int, which would overflow.
    if (point < -kMaxPointBatch || point > kMaxPointBatch) {
        vorrel::LogError("OnTugogWarModePointChange: refused " + std::to_string(point) + " points from actor " +
                         std::to_string(info.SenderActor));
        return;
    }
    // The mode knows the sides and the round; it logs what it refuses.
    if (!baseNetworkMode || !baseNetworkMode->AcceptsPointBatch(team, point, info)) return;
    // Every team number other than 1 lands on the second total, so AcceptsPointBatch has to rule
    // out unknown teams before this line.
    PublishedRoomValue& total = pointTotals[team == 1 ? 0 : 1];
    vorrel::net::Room* room = net.CurrentRoom();
    // The total stays an int however many batches arrive.
    const int64_t sum = std::clamp<int64_t>(int64_t{total.Read(room)} + point, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max());
    vorrel::net::Properties batch;
    total.Stage(batch, room, static_cast<int>(sum));
    SendStaged(room, batch);
}

void GameManager::OnMasterClientSwitched(vorrel::net::Player&) {
    // A new master sums from the room's totals.
    for (PublishedRoomValue& total : pointTotals) total.Forget();
}

void GameManager::OnApplicationPause(bool paused) {
    auto& net = Net();
    if (!net.IsConnected() || !net.InRoom()) return;
    if (!paused) {
        // Replaces the PausedPing that the pause published, which makes this player eligible for
        // the master role again if the measured ping is below 1000.
        NetPropertyExtensions::SetPlayerProperty(&net.LocalPlayer(), PlayerPropertyType::Ping, net.GetPing());
        return;
    }
    NetPropertyExtensions::SetPlayerProperty(&net.LocalPlayer(), PlayerPropertyType::Ping, PausedPing);
    // Sent at once, because frames may stop when the application is in the background and queued
    // commands would wait; the handover below is flushed for the same reason.
    net.SendOutgoingCommands();
    if (net.IsMasterClient()) {
        ChangeMasterClientifAvailble();
        net.SendOutgoingCommands();
    }
}

void GameManager::ChangeMasterClientifAvailble() {
    auto& net = Net();
    if (!net.IsMasterClient()) return;
    const vorrel::net::Room* room = net.CurrentRoom();
    if (!room || room->PlayerCount() < 2) return;
    const auto& players = net.PlayerList();
    if (players.empty()) return;
    // A fallback for when no other active player is below 1000; it may be the local player or one
    // who left, which the test before SetMasterClient catches.
    vorrel::net::Player* candidate = players.front();
    int best = 1000;
    for (vorrel::net::Player* player : players) {
        // A player who left (and is only still listed) cannot run the room.
        if (player->IsLocal() || player->IsInactive()) continue;
        int ping = NetPropertyExtensions::GetPlayerProperty<int>(player, PlayerPropertyType::Ping);
        // Strictly lower, so the earlier of two equal pings wins. With 80, 5000 and 45 the third
        // player is chosen; a paused player's 5000 never beats the starting 1000.
        if (ping < best) {
            candidate = player;
            best = ping;
        }
    }
    if (!candidate->IsLocal() && !candidate->IsInactive()) net.SetMasterClient(*candidate);
    vorrel::LogError("@@@@@: SetMasterClient ID: " + std::to_string(candidate->ActorNumber()));
}

}  // namespace Kavo::Game
