/*
 * Drives matchmaking as a chain of relay callbacks: Match calls Connect, the master callback tries
 * a random room, a failed try creates one, and joining loads the mode's scene or starts the
 * tournament. Delayed calls bound in OnCreate restart the chain through Connect when a step
 * stalls; the join-failed and joined callbacks cancel them first. isMatching decides whether a new
 * or lost connection leads to further steps. Capacity, version, scene and starting properties come
 * from the mode's settings row.
 */
#include "game/network/lobby_manager.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "game/character/character.h"
#include "game/core/game_util.h"
#include "game/core/knockout_mode_manager.h"
#include "game/core/mode_round_settings.h"
#include "game/core/property_keys.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace NetworkLobby {

using Client::Net::Extension::PlayerPropertyType;
using Client::Net::Extension::RoomPropertyType;
using Kavo::Game::KnockoutModeManager;
using vorrel::LogError;
using vorrel::net::Net;

vorrel::ContextStatic<LobbyManager*> LobbyManager::mInstance;
vorrel::ContextStatic<int> LobbyManager::prePlayerCount;
vorrel::ContextStatic<std::string> LobbyManager::fixedKnockoutModes;

namespace {

const Kavo::Game::ModeRoundSettings* RowOf(Kavo::Game::GameMode mode) { return Kavo::Game::FindModeSettings(mode); }

std::string ModeName(Kavo::Game::GameMode mode) {
    const Kavo::Game::ModeRoundSettings* row = RowOf(mode);
    return row ? row->name : std::to_string(static_cast<int>(mode));
}

}  // namespace

const char* LobbyManager::SceneNameOf(GameMode mode) {
    // Every mode that plays rounds of its own starts in its scene; the tournament has none.
    const Kavo::Game::ModeRoundSettings* settings = Kavo::Game::FindModeRoundSettings(mode);
    return settings ? settings->sceneName : nullptr;
}

// The game-wide version serves both a mode without a row and a row that names no version.
const char* LobbyManager::VersionOf(GameMode mode) {
    const Kavo::Game::ModeRoundSettings* row = RowOf(mode);
    return row && row->version ? row->version : GameUtil::GameVersion;
}

// The order of the writes sets their precedence: the row's own values can replace the drawn number
// and the state key's 1, and the mode goes in last, so no row value can change the property that
// JoinRandomRoom filters on.
vorrel::net::RoomOptions LobbyManager::CreateRoomOptions(GameMode mode) {
    const Kavo::Game::ModeRoundSettings* row = RowOf(mode);
    vorrel::net::RoomOptions options;
    options.maxPlayers = row ? row->Capacity() : GameUtil::MaxPlayersPerRoom();
    options.customRoomPropertiesForLobby = {RoomPropertyType::GameMode};
    vorrel::net::Properties& properties = options.customRoomProperties;
    if (row && row->drawsRoomNumber) properties[RoomPropertyType::RandomNum] = GameUtil::random->Range(1, 1000);
    properties[row && row->stateKeyAtCreation ? row->stateKeyAtCreation : RoomPropertyType::PuppetsGameState] = 1;
    if (row)
        for (const Kavo::Game::RoomValue& value : row->valuesAtCreation) properties[value.key] = value.value;
    // A fixed mode list skips the draw, so the shared random generator is not advanced for it.
    if (row && row->isTournament)
        properties[RoomPropertyType::KnockoutModesInRoom] =
            fixedKnockoutModes->empty() ? RandomKnockoutModes() : *fixedKnockoutModes;
    properties[RoomPropertyType::GameMode] = mode;
    return options;
}

// Returns an empty string when no row opens a tournament.
std::string LobbyManager::RandomKnockoutModes() {
    SharedRandom& random = *GameUtil::random;
    std::vector<int> openers;
    for (const Kavo::Game::ModeRoundSettings& row : Kavo::Game::AllModeSettings())
        if (row.opensTournament) openers.push_back(static_cast<int>(row.mode));
    if (openers.empty()) return {};
    // With two openers, a draw of 0.6 gives 1.2, cut to index 1. The min below keeps a draw of
    // exactly 1.0, which would give 2, on the last opener.
    const size_t drawn = static_cast<size_t>(random.Value() * static_cast<float>(openers.size()));
    const int first = openers[std::min(drawn, openers.size() - 1)];
    std::vector<int> candidates;
    // Leaving out the first mode and erasing each pick prevents repeats. If ModeNum were 5 and the
    // first mode 2, the candidates would be 1, 3, 4, 5; index 1 takes 3, index 2 then takes 5, and
    // the result is "2_3_5". The two picks need at least two candidates.
    for (int mode = 1; mode <= GameUtil::ModeNum; ++mode)
        if (mode != first) candidates.push_back(mode);
    std::string modes = std::to_string(first);
    for (int pick = 0; pick < 2; ++pick) {
        const int index = random.Range(0, static_cast<int>(candidates.size()));
        modes += "_" + std::to_string(candidates[static_cast<size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    vorrel::LogWarning(modes);
    return modes;
}

// CallLater and CancelCall find these calls by name, so the strings here and there must match
// exactly.
void LobbyManager::OnCreate() {
    BindCall("JoinRandomRoomTimeOut", [this] { JoinRandomRoomTimeOut(); });
    BindCall("CreateRoomTimeOut", [this] { CreateRoomTimeOut(); });
    BindCall("OnDisconnectedTimeOut", [this] { OnDisconnectedTimeOut(); });
    Context().log.enabled = GameUtil::LogEnabled;
    // A player coming back from a match leaves its room here.
    Net().Disconnect();
    mInstance = this;
    // A tournament that brought the player home is over; its rules must not apply to the next room.
    if (vorrel::GameObject* knockout = vorrel::FindByName(KnockoutModeManager::ObjectName))
        vorrel::DestroyImmediate(knockout);
}

// Clears the pointer only while it still names this lobby; one destroyed after its successor has
// registered leaves the new entry alone.
void LobbyManager::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

// isMatching must be set before connecting, because OnConnectedToMaster ignores a connection made
// while it is false.
void LobbyManager::Match() {
    LogError("Match");
    isMatching = true;
    prePlayerCount = 0;
    Connect();
}

// The flag drops before the disconnect, so that OnDisconnected arms no retry for a connection
// closed on purpose. Cancelling the calls afterwards removes those armed earlier.
void LobbyManager::CancelDisconnect() {
    isMatching = false;
    Net().Disconnect();
    CancelInvokes();
}

void LobbyManager::Connect() {
    // A reconnect that is still waiting for its frame is replaced, not doubled.
    if (connecting) StopRoutine(connecting);
    connecting = StartRoutine(DelayConnect());
}

vorrel::Routine LobbyManager::DelayConnect() {
    LogError("@@@@@ DelayConnect");
    Net().Disconnect();
    co_await vorrel::NextFrame();
    // The wait is over, so the id is dropped: a later Connect must not try to stop a routine that
    // has already done its work.
    connecting = {};
    Net().Connect(VersionOf(gameMode));
}

void LobbyManager::CancelInvokes() {
    CancelCall("JoinRandomRoomTimeOut");
    CancelCall("CreateRoomTimeOut");
    CancelCall("OnDisconnectedTimeOut");
}

void LobbyManager::ClearScene() { Kavo::Character::Character::Characters->clear(); }

void LobbyManager::OnConnectedToMaster() {
    LogError("@@@@@ OnConnectedToMaster");
    if (isMatching) JoinRandomRoomAndTimeOut();
}

// The timer is armed before the request goes out, so that any reply finds it in place to be
// cancelled.
void LobbyManager::JoinRandomRoomAndTimeOut() {
    LogError("@@@@@ JoinRandomRoomAndTimeOut");
    CallLater("JoinRandomRoomTimeOut", MaxWaitTimeForJoinRandomRoom);
    Net().JoinRandomRoom({{RoomPropertyType::GameMode, gameMode}}, 0);
}

void LobbyManager::JoinRandomRoomTimeOut() {
    LogError("@@@@@@@@@@@@@ JoinRandomRoomTimeOut");
    Connect();
}

// CancelInvokes drops all three delayed calls, so it has to run before the create timer is armed;
// the other way round, the new room would have no guard.
void LobbyManager::OnJoinRandomFailed(int, const std::string&) {
    CancelInvokes();
    LogError("@@@@@@@@@@OnJoinRandomFailed: " + ModeName(gameMode));
    const vorrel::net::RoomOptions options = CreateRoomOptions(gameMode);
    CreateRoomCheckTimeOut();
    Net().CreateRoom("", options);
}

void LobbyManager::CreateRoomCheckTimeOut() {
    LogError("@@@@@@@@@@@@@ CreateRoomCheckTimeOut");
    CallLater("CreateRoomTimeOut", MaxWaitTimeForCreateRoom);
}

void LobbyManager::CreateRoomTimeOut() {
    LogError("@@@@@@@@@ CreateRoomTimeOut");
    Connect();
}

// Reached after joining a room and after creating one. The timers go first: one left running would
// call Connect and pull the player out of the room again.
void LobbyManager::OnJoinedRoom() {
    LogError("@@@@@@@@@@@OnJoinedRoom");
    CancelInvokes();
    vorrel::net::NetClient& net = Net();
    net.SetNickName(Kavo::Game::MGUserDataController::GetNickName());
    net.LocalPlayer().SetCustomProperties({{PlayerPropertyType::Ping, net.GetPing()}});
    const Kavo::Game::ModeRoundSettings* row = RowOf(gameMode);
    if (row && row->isTournament) {
        StartKnockout();
        return;
    }
    if (const char* scene = SceneNameOf(gameMode)) net.LoadLevel(scene);
}

// OnCreate later searches for the object by the name given here, to remove it when the player is
// back in the lobby. The modes are parsed before the first level is loaded, since the room's list
// decides what is played. Without a manager the player stays in the room and no level loads.
void LobbyManager::StartKnockout() {
    vorrel::GameObject* object = vorrel::Resources::Instantiate(KnockoutModeManager::ResourcePath);
    KnockoutModeManager* manager = object ? object->Get<KnockoutModeManager>() : nullptr;
    if (!manager) {
        LogError(fmt::format("no tournament manager at \"{}\"", KnockoutModeManager::ResourcePath));
        return;
    }
    object->name = KnockoutModeManager::ObjectName;
    manager->ParseModesFromRoomInfo();
    manager->LoadFirstLevel();
}

void LobbyManager::OnJoinRoomFailed(int returnCode, const std::string& message) {
    LogError(fmt::format("@@@@@@@@@@OnJoinRoomFailed_{}__{}", returnCode, message));
}

// Only logs. The create timer is still running and starts the connection over when its 10 seconds
// are up.
void LobbyManager::OnCreateRoomFailed(int returnCode, const std::string& message) {
    if (returnCode == RoomNameTakenCode) LogError("CreateRoomFailed_房间名已存在");
    LogError(fmt::format("@@@@@@@@@@CreateRoomFailed_{}__{}", returnCode, message));
}

// Connect begins with a disconnect, so a restart during matching can arm this check too.
// OnDisconnectedTimeOut therefore looks at the connection again and does nothing if it has come
// back by then.
void LobbyManager::OnDisconnected(vorrel::net::DisconnectCause) {
    LogError("@@@@@@@ OnDisconnected");
    if (isMatching) CheckOnDisconnectedTimeOut();
}

void LobbyManager::CheckOnDisconnectedTimeOut() { CallLater("OnDisconnectedTimeOut", MaxWaitTimeForOnDisconnect); }

void LobbyManager::OnDisconnectedTimeOut() {
    if (!Net().IsConnected() && isMatching) Connect();
}

void LobbyManager::OnPlayerEnteredRoom(vorrel::net::Player&) { LogError("@@@@@@@ OnPlayerEnteredRoom"); }

}  // namespace NetworkLobby
