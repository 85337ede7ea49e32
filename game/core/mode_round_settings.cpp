#include "game/core/mode_round_settings.h"

#include "game/core/game_util.h"
#include "game/core/property_keys.h"

namespace Kavo::Game {

namespace {

using Keys = Client::Net::Extension::RoomPropertyType;
constexpr int kStartCountOfRoom = 0;
constexpr int kCountdown = GameUtil::RoundStartCountdown;

constexpr ModeRoundSettings kModes[] = {
    {GameMode::Puppets, "PuppetsModeManager", Keys::PuppetsGameState, "PuppetsScene", kStartCountOfRoom, kCountdown,
     GameUtil::GameRunningTimePuppetMode, {0, 1.5f, -85}, 10, 10, true, true},
    {GameMode::Parkour, "ParkourModeManager", Keys::ParkourGameState, "ParkourScene", kStartCountOfRoom, kCountdown,
     GameUtil::GameRunningTimeParkourMode, {0, 0.5f, 0}, 10, 10, true, true},
    {GameMode::TugofWar, "TugofWarModeManager", Keys::TugofWarGameState, "TugofWarScene",
     GameUtil::TugofWarStartPlayersPerRoom, kCountdown, GameUtil::GameRunningTimeTugofWar, {0, 0.5f, -100}, 10, 10,
     true, false},
    {GameMode::Pinball, "PinballModeManager", Keys::PinballGameState, "PinballScene", kStartCountOfRoom, kCountdown,
     GameUtil::PinballGameRunningTime, {0, 0.5f, -100}, 10, 10, true, true},
    {GameMode::GlassBridge, "GlassBridgeManage", Keys::GlassBridgeGameState, "GlassBridgeScene", kStartCountOfRoom,
     kCountdown, 120, {0, 12, -37.5f}, 8, 6, true, false},
    {GameMode::Vorrel, "VorrelModeManager", Keys::VorrelGameState, "VorrelScene", kStartCountOfRoom, kCountdown,
     GameUtil::GameRunningTimeVorrelMode, {0, 0.5f, -100}, 10, 10, true, true},
    {GameMode::RunChase, "RunChaseModeManager", Keys::RunChaseGameState, "RunChaseScene", kStartCountOfRoom,
     kCountdown, GameUtil::RunChaseModeTime, {0, 0.5f, -100}, 10, 10, true, true},
    {GameMode::MoveGrid, "MoveGridManage", Keys::MoveGridGameState, "MoveGridScene", kStartCountOfRoom, kCountdown,
     GameUtil::GameMoveGrid, {0, 0.95f, -100.04f}, 8, 6, true, false},
    {GameMode::Escape, "EscapeManage", Keys::EscapeGameState, "EscapeScene", kStartCountOfRoom, kCountdown, 120,
     {0, 0.95f, -100.04f}, 8, 6, true, false},
    {GameMode::CatchHat, "CatchHatModeManager", Keys::CatchHatGameState, "CatchHatScene", kStartCountOfRoom,
     kCountdown, GameUtil::CatchHatModeTime, {0, 0.5f, -100}, 10, 10, true, true},
    {GameMode::ChangeBody, "ChangeBodyManage", Keys::ChangeBodyGameState, "ChangeBodyScene", kStartCountOfRoom,
     GameUtil::ChangeBodyRoundStartCountdown, GameUtil::GameRunningChangeBody, {0, 1, -100.5f}, 8, 6, true, false},
    {GameMode::LightningBolt, "LightningBoltModeManager", Keys::LightningBoltGameState, "LightningBoltScene",
     kStartCountOfRoom, kCountdown, GameUtil::LightningBoltModeTime, {0, 0.5f, -100}, 10, 10, true, true},
    {GameMode::HideAndSeek, "HideAndSeekModeManager", Keys::HideAndSeekGameState, "HideAndSeekScene",
     kStartCountOfRoom, kCountdown, GameUtil::HideAndSeekGameRunningTime, {30, 1, -120}, 10, 10, false, true},
};

}  // namespace

std::span<const ModeRoundSettings> AllModeRoundSettings() { return kModes; }

const ModeRoundSettings* FindModeRoundSettings(GameMode mode) {
    for (const ModeRoundSettings& settings : kModes)
        if (settings.mode == mode) return &settings;
    return nullptr;
}

}  // namespace Kavo::Game
