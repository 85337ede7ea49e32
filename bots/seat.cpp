#include "bots/seat.h"

#include "bots/player_brain.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/core/round_state.h"
#include "game/network/lobby_manager.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "scenes/main/main_scene.h"
#include "scenes/scene_catalog.h"

namespace vorrel::bots {

using Client::Net::Extension::PlayerPropertyType;
using Client::Net::Extension::RoomPropertyType;
using Kavo::Game::MGUserDataController;
using Kavo::Game::RoundState;

// Matchmaking as the lobby does it, for modes that are not on the home screen: connect, join a
// random open room of the mode or create one, then publish the nickname and the ping and load
// the mode's scene through the relay client, which holds the room's messages back until the
// scene exists.
class RoomEntry : public net::NetCallbacks {
public:
    // Registers for callbacks at once, so it must exist before the client connects.
    RoomEntry(net::NetClient& net, const ModeEntry& mode) : net(net), mode(mode) { net.AddCallbackTarget(this); }

    void Enter() {
        net.settings.appVersion = GameUtil::GameVersion;
        // No connection event is to come when already connected, so the step is called directly.
        if (net.State() == net::ClientState::ConnectedToMaster)
            OnConnectedToMaster();
        else
            net.ConnectUsingSettings();
    }

    void OnConnectedToMaster() override {
        // Once a room has been joined, a later return to the master server must not start another
        // search.
        if (!wanted) return;
        net.JoinRandomRoom({{RoomPropertyType::GameMode, mode.gameMode}});
    }

    void OnJoinRandomFailed(int, const std::string&) override {
        net::RoomOptions options;
        options.maxPlayers = GameUtil::MaxPlayersPerRoom();
        options.customRoomProperties = {{RoomPropertyType::GameMode, mode.gameMode},
                                        {mode.stateKey, static_cast<int>(RoundState::WaitForPersons)}};
        // The random join filters on the game mode, so the lobby has to know it for other bots to
        // find this room.
        options.customRoomPropertiesForLobby = {RoomPropertyType::GameMode};
        net.CreateRoom("", options);
    }

    void OnJoinedRoom() override {
        wanted = false;
        net.SetNickName(MGUserDataController::GetNickName());
        net.LocalPlayer().SetCustomProperties({{PlayerPropertyType::Ping, net.GetPing()}});
        // Comes last, so the nickname and ping are set before the scene starts loading.
        net.LoadLevel(mode.scene);
    }

    bool wanted = true;

private:
    net::NetClient& net;
    // Held by reference: the mode entry must outlive this object.
    const ModeEntry& mode;
};

BotSeat::BotSeat(ClientContext& c, const ModeEntry& mode, const std::string& name,
                 std::function<double()> gameSeconds, const SeatOptions& options)
    : client(c), nickname(name) {
    ContextScope scope(client);
    Kavo::Scenes::RegisterScenes();
    NetworkLobby::LobbyManager::fixedKnockoutModes = options.knockoutModes;
    dataFolder = client.Service<Device>().DataPath();
    // The crew removes the seat's folder after the match: nothing in it need reach the disk.
    client.Service<Prefs>().SetDurable(false);
    watcher = std::make_unique<ClientWatcher>(client, mode, std::move(gameSeconds));
    std::unique_ptr<Brain> brain = mode.makeBrain();
    if (mode.onHomeScreen) {
        brain = std::make_unique<PlayerBrain>(std::make_unique<HomeBrain>(nickname, mode.gameMode), std::move(brain));
    } else {
        MGUserDataController::SetNickName(nickname);
        entry = std::make_unique<RoomEntry>(Net(), mode);
    }
    const uint64_t seed = client.random.Next();
    bot = options.skillLevel
              ? std::make_unique<Bot>(client, std::move(brain), Skill::OfLevel(*options.skillLevel), seed)
              : std::make_unique<Bot>(client, std::move(brain), seed);
}

BotSeat::~BotSeat() = default;

ClientRecord BotSeat::Record() const {
    ClientRecord record = watcher->Record();
    // A client whose nickname was never recorded still appears under the name it was given.
    if (record.nickname.empty()) record.nickname = nickname;
    return record;
}

void BotSeat::Enter() {
    ContextScope scope(client);
    if (entry)
        entry->Enter();
    else
        client.scenes.Load(Kavo::Scenes::kMainScene);
}

}  // namespace vorrel::bots
