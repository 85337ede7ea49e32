// The keys of the room's and the players' shared tables, and the network event codes. Keys are
// one to four characters to keep every property message small. Reserved keys are kept for their
// texts; nothing reads or writes them.
#pragma once

#include <cstdint>

namespace Client::Net::Extension {

struct RoomPropertyType {
    /// int (GameMode): the mode the room plays; the matchmaking filter.
    static constexpr const char* GameMode = "a";
    // int (round state) per mode.
    static constexpr const char* PuppetsGameState = "a1";
    static constexpr const char* ParkourGameState = "a2";
    static constexpr const char* TugofWarGameState = "a3";
    static constexpr const char* PinballGameState = "a4";
    static constexpr const char* GlassBridgeGameState = "a5";
    static constexpr const char* VorrelGameState = "a6";
    static constexpr const char* HideAndSeekGameState = "a7";
    static constexpr const char* RunChaseGameState = "a8";
    static constexpr const char* MoveGridGameState = "a9";
    static constexpr const char* EscapeGameState = "a10";
    static constexpr const char* CatchHatGameState = "a11";
    static constexpr const char* LightningBoltGameState = "a12";
    static constexpr const char* ChangeBodyGameState = "a13";
    /// int (KnockoutGameState); reserved.
    static constexpr const char* KnockoutGameState = "m1_1";
    /// int; reserved.
    static constexpr const char* KnockoutModeIndex = "m1_2";
    /// string: the tournament's three GameMode numbers in playing order, joined by "_".
    static constexpr const char* KnockoutModesInRoom = "m1_3";
    // int whole seconds, written by the master: shared by all modes, one mode plays at a time.
    static constexpr const char* EnterArenaCountdown = "b";
    static constexpr const char* RoundStartCountdown = "c";
    static constexpr const char* GameRunningTime = "d";
    static constexpr const char* FinishTime = "e";
    /// int: move grid colour-round time.
    static constexpr const char* MoveGridRoundTime = "f";
    static constexpr const char* JudgeState = "l";
    static constexpr const char* IdleCountdown = "m";
    static constexpr const char* Shout1Countdown = "n";
    static constexpr const char* Shout2Countdown = "o";
    static constexpr const char* Shout3Countdown = "p";
    static constexpr const char* Shout4Countdown = "q";
    static constexpr const char* TurnAroundToCharacterCountdown = "r";
    static constexpr const char* MonitorCountdown = "s";
    static constexpr const char* TurnAroundToWallCountdown = "t";
    /// int (BomberState): run chase bomb phase.
    static constexpr const char* BombState = "a8_a";
    static constexpr const char* BombStateMinPlayer = "a8_b";
    static constexpr const char* BombStateDeathPlayer = "a8_c";
    /// int: the teams' rope scores, 1000 at room creation.
    static constexpr const char* TugofWarTeam1Hp = "u";
    static constexpr const char* TugofWarTeam2Hp = "v";
    /// int 1 to 999 drawn when a Parkour room is created.
    static constexpr const char* RandomNum = "w";
    /// int: index of the terrain piece to destroy next.
    static constexpr const char* DestroyTerrainIndex = "f1";
    static constexpr const char* VorrelGlobalTime = "f2";
    /// string: two integers joined by "_".
    static constexpr const char* PinballResult = "a41";
};

struct PlayerPropertyType {
    static constexpr const char* Country = "a";
    static constexpr const char* IsOver = "b";
    /// int: round-trip time in milliseconds as last reported by the player; 5000 while paused.
    static constexpr const char* Ping = "c";
};

/// Codes of network events; reserved (BaseNetworkMode::OnNetEventCall is their hook).
struct EventCode {
    static constexpr uint8_t Raise = 0;
    static constexpr uint8_t Drop = 1;
    static constexpr uint8_t Struggle = 2;
    static constexpr uint8_t Finish = 3;
    static constexpr uint8_t Kill = 4;
    static constexpr uint8_t Crouch = 5;
};

}  // namespace Client::Net::Extension
