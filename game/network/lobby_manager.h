// The lobby takes a player from the home screen into a room and into the chosen mode's scene.
// It connects under the network version string, joins a random open room of the chosen mode or
// creates one, then publishes the player's nickname and ping and loads the mode's scene (for the
// knockout tournament it creates the tournament manager, which loads the first round). Every step
// that can stall is guarded by a delayed call that starts the whole connection over.
//
// The lobby is a scene object of the home scene and lives only while that scene is loaded.
#pragma once

#include <string>

#include "engine/core/context_static.h"
#include "engine/time/routine.h"
#include "game/core/game_mode.h"
#include "net/client/callbacks.h"
#include "net/client/net_client.h"

namespace NetworkLobby {

class LobbyManager : public vorrel::net::NetBehaviour {
public:
    using GameMode = Kavo::Game::GameMode;

    // Seconds.
    /// Reserved.
    static constexpr float MaxWaitTime = 1.4f;
    static constexpr float MaxWaitTimeForJoinRandomRoom = 15.0f;
    static constexpr float MaxWaitTimeForCreateRoom = 10.0f;
    static constexpr float MaxWaitTimeForOnDisconnect = 15.0f;
    /// The relay's answer to creating a room under a name that is taken.
    static constexpr int RoomNameTakenCode = 32766;

    /// The live lobby of the home scene; the home screen reaches the lobby through it.
    static vorrel::ContextStatic<LobbyManager*> mInstance;
    /// The player count that the round's waiting step last recorded; 0 when matching starts.
    static vorrel::ContextStatic<int> prePlayerCount;
    /// When not empty, the mode list of every tournament room this client creates, in place of
    /// a drawn one (a run that shows chosen modes sets it before matching).
    static vorrel::ContextStatic<std::string> fixedKnockoutModes;

    /// A match was asked for and not cancelled; only then are stalls retried.
    bool isMatching = false;
    /// The mode to match for.
    GameMode gameMode = GameMode::Puppets;

    /// The scene a room of `mode` starts in; null for the tournament (its manager loads its
    /// rounds) and for values that are no mode.
    static const char* SceneNameOf(GameMode mode);
    /// The version string a client matching for `mode` connects under: hide and seek has a
    /// matchmaking pool of its own.
    static const char* VersionOf(GameMode mode);
    /// How a room for `mode` is created: capacity, the initial room properties and "a" as the only
    /// property matchmaking sees. Draws from GameUtil::random for Parkour and the tournament.
    static vorrel::net::RoomOptions CreateRoomOptions(GameMode mode);
    /// The tournament's three modes, joined by "_": one of the modes that open a tournament first
    /// (Puppets or the glass bridge), then two further numbered modes, never one twice. Draws from
    /// GameUtil::random.
    static std::string RandomKnockoutModes();

    // Called by the home screen.
    void OnSetGameMode(GameMode playMode) { gameMode = playMode; }
    void Match();
    /// Stops matching: disconnects and cancels every pending retry.
    void CancelDisconnect();

    /// Starts the connection over: disconnect, wait one frame, connect.
    void Connect();
    /// Cancels the three delayed retries.
    void CancelInvokes();
    /// Forgets every character this client knows.
    void ClearScene();

    void OnCreate() override;
    void OnDestroy() override;

    // Relay callbacks.
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(int returnCode, const std::string& message) override;
    void OnJoinRoomFailed(int returnCode, const std::string& message) override;
    void OnCreateRoomFailed(int returnCode, const std::string& message) override;
    void OnDisconnected(vorrel::net::DisconnectCause cause) override;
    void OnPlayerEnteredRoom(vorrel::net::Player& newPlayer) override;

private:
    vorrel::Routine DelayConnect();
    void JoinRandomRoomAndTimeOut();
    void CreateRoomCheckTimeOut();
    void CheckOnDisconnectedTimeOut();
    void JoinRandomRoomTimeOut();
    void CreateRoomTimeOut();
    void OnDisconnectedTimeOut();
    /// The tournament manager reads the room's modes and loads the first round.
    void StartKnockout();

    vorrel::RoutineId connecting;
};

}  // namespace NetworkLobby
