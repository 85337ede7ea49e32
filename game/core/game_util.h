// The fixed timings, player counts and version strings of the game, and its shared generator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/context_static.h"
#include "engine/core/random.h"

/// A generator shared by room creation and the Vorrel mode. Each client has its own, seeded once
/// from the client's seeded generator on first use, so one seed gives one run.
class SharedRandom {
public:
    vorrel::Random& Generator();
    /// Uniform integer in [min, maxExclusive).
    int Range(int min, int maxExclusive) { return Generator().Range(min, maxExclusive); }
    float Range(float min, float max) { return Generator().Range(min, max); }
    float Value() { return Generator().Value(); }

private:
    std::optional<vorrel::Random> generator;
};

class GameUtil {
public:
    GameUtil() = delete;

    /// Diagnostics are off: the lobby switches the logger off when it starts.
    static constexpr bool LogEnabled = false;
    static constexpr uint8_t MaxPlayersPerRoomKnockout = 32;
    /// Players that arm a tournament's first round.
    static constexpr uint8_t StartPlayersPerRoomKnockout = 16;
    static constexpr uint8_t EnterArenaCountdown = 5;
    static constexpr uint8_t RoundStartCountdown = 5;
    static constexpr uint8_t ChangeBodyRoundStartCountdown = 20;
    /// Seconds the waiting step waits after the last arrival.
    static constexpr uint8_t WaitForMorePlayersTime = 8;
    /// Network version strings: clients with different ones never meet.
    static constexpr const char* GameVersion = "VorrelGame_V1.11";
    static constexpr const char* TindelHuntVersion = "TindelGame_V1.0";
    // Play times in seconds.
    static constexpr uint8_t GameRunningTimePuppetMode = 90;
    static constexpr uint8_t GameRunningTimeParkourMode = 150;
    static constexpr uint8_t PinballGameRunningTime = 90;
    static constexpr uint8_t TugofWarStartPlayersPerRoom = 6;
    static constexpr uint8_t GameRunningTimeTugofWar = 120;
    static constexpr uint8_t GameRunningChangeBody = 180;
    static constexpr uint8_t GameMoveGrid = 60;
    static constexpr uint8_t GameRunningTimeVorrelMode = 60;
    static constexpr float DestroyTerrainTimeInterval = 4.0f;
    static constexpr float DestroyTerrainFadeTime = 1.0f;
    static constexpr int KnifeRotateSpeed = 50;
    static constexpr uint8_t HideAndSeekGameRunningTime = 180;
    static constexpr int RunChaseModeTime = 1500;
    static constexpr int LightningBoltModeTime = 1500;
    // The doll's watch cycle.
    static constexpr float IdleTime = 1.0f;
    static constexpr float TurnAroundToCharacterTime = 0.3f;
    static constexpr float MonitorTime = 3.0f;
    static constexpr float TurnAroundToWall = 0.3f;
    static constexpr float ShoutTimePart1 = 3.6f;
    static constexpr float ShoutTimePart2 = 2.28f;
    /// Remaining-time thresholds that speed up the doll's call.
    static constexpr std::array<int, 6> NextPartTime = {110, 100, 80, 60, 40, 0};
    static vorrel::ContextStatic<SharedRandom> random;
    /// Number of numbered modes (1 to 12).
    static constexpr int ModeNum = 12;
    // Run chase bomb phases, seconds.
    static constexpr float BombReadyTime = 2.0f;
    static constexpr float BombBurnTime = 14.0f;
    static constexpr float BombWarningTime = 8.0f;
    static constexpr float BombTime = 1.0f;
    static constexpr int CatchHatModeTime = 90;

    /// Room capacity: 32 while a knockout tournament runs on this client, otherwise 24.
    static uint8_t MaxPlayersPerRoom();
    /// Players that arm the waiting step: 16 while a knockout tournament runs, otherwise 2.
    static uint8_t StartPlayersPerRoom();
};
