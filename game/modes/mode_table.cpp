// The mode table: one row per mode, each the one place where a fact about that mode stands (see
// game/core/mode_round_settings.h for what the fields mean). A new mode adds its row here.
#include "game/core/game_util.h"
#include "game/core/mode_round_settings.h"
#include "game/core/property_keys.h"
#include "game/modes/catch_hat/catch_hat_mode.h"
#include "game/modes/change_body/change_body_mode.h"
#include "game/modes/escape/escape_mode.h"
#include "game/modes/glass_bridge/glass_bridge_mode.h"
#include "game/modes/hide_and_seek/hide_and_seek_mode.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode.h"
#include "game/modes/move_grid/move_grid_mode.h"
#include "game/modes/parkour/parkour_mode.h"
#include "game/modes/pinball/pinball_mode.h"
#include "game/modes/puppets/puppets_mode.h"
#include "game/modes/run_chase/run_chase_mode.h"
#include "game/modes/tug_of_war/tug_of_war_mode.h"
#include "game/modes/vorrel/vorrel_mode.h"

namespace Kavo::Game {

namespace {

using Keys = Client::Net::Extension::RoomPropertyType;

// Shared by each row that names a scene except ChangeBody, which has a countdown constant of its
// own; a new value here therefore changes twelve modes at once. A mode that needs another length
// should name its own constant in its row, as ChangeBody does. The Knockout row sets no countdown,
// since its rounds are those of other modes. In the rows below, the designated initializers must
// name the fields in the order in which ModeRoundSettings declares them, or the table does not
// compile; a field left out takes the default of that struct.
constexpr int kCountdown = GameUtil::RoundStartCountdown;
/// Each team's total starts at 1000.
constexpr RoomValue kTugofWarTeams[] = {{Keys::TugofWarTeam1Hp, 1000}, {Keys::TugofWarTeam2Hp, 1000}};

// Rooms of most modes start with "a1", Puppets' state key, whatever they play: each manager puts
// its own key to waiting when its scene starts.
const ModeRoundSettings kModes[] = {
    {.mode = GameMode::Puppets, .name = "Puppets", .makeNetworkMode = MakeNetworkMode<PuppetsMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState, .opensTournament = true,
     .managerName = "PuppetsModeManager", .stateKey = Keys::PuppetsGameState, .sceneName = "PuppetsScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::GameRunningTimePuppetMode,
     .waitingRoomCenter = {0, 1.5f, -85}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::Parkour, .name = "Parkour", .makeNetworkMode = MakeNetworkMode<ParkourMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::ParkourGameState, .drawsRoomNumber = true,
     .managerName = "ParkourModeManager", .stateKey = Keys::ParkourGameState, .sceneName = "ParkourScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::GameRunningTimeParkourMode,
     .waitingRoomCenter = {0, 0.5f, 0}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::TugofWar, .name = "TugofWar", .makeNetworkMode = MakeNetworkMode<TugofWarMode>,
     .version = GameUtil::GameVersion, .capacity = 24, .stateKeyAtCreation = Keys::TugofWarGameState,
     .valuesAtCreation = kTugofWarTeams, .managerName = "TugofWarModeManager", .stateKey = Keys::TugofWarGameState,
     .sceneName = "TugofWarScene", .fixedStartCount = GameUtil::TugofWarStartPlayersPerRoom,
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::GameRunningTimeTugofWar,
     .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10, .spawnRangeZ = 10},
    {.mode = GameMode::Pinball, .name = "Pinball", .makeNetworkMode = MakeNetworkMode<PinballMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PinballGameState,
     .managerName = "PinballModeManager", .stateKey = Keys::PinballGameState, .sceneName = "PinballScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::PinballGameRunningTime,
     .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::GlassBridge, .name = "GlassBridge", .makeNetworkMode = MakeNetworkMode<GlassBridgeMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::GlassBridgeGameState, .opensTournament = true,
     .managerName = "GlassBridgeManage", .stateKey = Keys::GlassBridgeGameState, .sceneName = "GlassBridgeScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = 120, .waitingRoomCenter = {0, 12, -37.5f},
     .spawnRangeX = 8, .spawnRangeZ = 6},
    {.mode = GameMode::Vorrel, .name = "Vorrel", .makeNetworkMode = MakeNetworkMode<VorrelMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::VorrelGameState,
     .managerName = "VorrelModeManager", .stateKey = Keys::VorrelGameState, .sceneName = "VorrelScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::GameRunningTimeVorrelMode,
     .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::RunChase, .name = "RunChase", .makeNetworkMode = MakeNetworkMode<RunChaseMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState,
     .managerName = "RunChaseModeManager", .stateKey = Keys::RunChaseGameState, .sceneName = "RunChaseScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::RunChaseModeTime,
     .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::MoveGrid, .name = "MoveGrid", .makeNetworkMode = MakeNetworkMode<MoveGridMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState,
     .managerName = "MoveGridManage", .stateKey = Keys::MoveGridGameState, .sceneName = "MoveGridScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::GameMoveGrid,
     .waitingRoomCenter = {0, 0.95f, -100.04f}, .spawnRangeX = 8, .spawnRangeZ = 6},
    {.mode = GameMode::Escape, .name = "Escape", .makeNetworkMode = MakeNetworkMode<EscapeMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState, .managerName = "EscapeManage",
     .stateKey = Keys::EscapeGameState, .sceneName = "EscapeScene", .roundStartCountdown = kCountdown,
     .gameRunningTime = 120, .waitingRoomCenter = {0, 0.95f, -100.04f}, .spawnRangeX = 8, .spawnRangeZ = 6},
    {.mode = GameMode::CatchHat, .name = "CatchHat", .makeNetworkMode = MakeNetworkMode<CatchHatMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState,
     .managerName = "CatchHatModeManager", .stateKey = Keys::CatchHatGameState, .sceneName = "CatchHatScene",
     .roundStartCountdown = kCountdown, .gameRunningTime = GameUtil::CatchHatModeTime,
     .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10, .spawnRangeZ = 10, .showsDisconnectPanel = true},
    {.mode = GameMode::ChangeBody, .name = "ChangeBody", .makeNetworkMode = MakeNetworkMode<ChangeBodyMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState,
     .managerName = "ChangeBodyManage", .stateKey = Keys::ChangeBodyGameState, .sceneName = "ChangeBodyScene",
     .roundStartCountdown = GameUtil::ChangeBodyRoundStartCountdown, .gameRunningTime = GameUtil::GameRunningChangeBody,
     .waitingRoomCenter = {0, 1, -100.5f}, .spawnRangeX = 8, .spawnRangeZ = 6},
    {.mode = GameMode::LightningBolt, .name = "LightningBolt", .commandName = "lightning",
     .makeNetworkMode = MakeNetworkMode<LightningBoltMode>,
     .version = GameUtil::GameVersion, .stateKeyAtCreation = Keys::PuppetsGameState,
     .managerName = "LightningBoltModeManager", .stateKey = Keys::LightningBoltGameState,
     .sceneName = "LightningBoltScene", .roundStartCountdown = kCountdown,
     .gameRunningTime = GameUtil::LightningBoltModeTime, .waitingRoomCenter = {0, 0.5f, -100}, .spawnRangeX = 10,
     .spawnRangeZ = 10, .showsDisconnectPanel = true},
    // Rooms of the tournament start with "a6", the Vorrel state key; its rounds are other modes'.
    {.mode = GameMode::Knockout, .name = "Knockout", .version = GameUtil::GameVersion, .homeTab = HomeTab::Knockout,
     .capacity = GameUtil::MaxPlayersPerRoomKnockout, .stateKeyAtCreation = Keys::VorrelGameState,
     .isTournament = true, .fixedStartCount = GameUtil::StartPlayersPerRoomKnockout},
    // Hide and seek matches under a version string of its own, and its players keep colliding.
    {.mode = GameMode::HideAndSeek, .name = "HideAndSeek", .makeNetworkMode = MakeNetworkMode<HideAndSeekMode>,
     .version = GameUtil::TindelHuntVersion, .homeTab = HomeTab::RoomEscape,
     .stateKeyAtCreation = Keys::HideAndSeekGameState, .managerName = "HideAndSeekModeManager",
     .stateKey = Keys::HideAndSeekGameState, .sceneName = "HideAndSeekScene", .roundStartCountdown = kCountdown,
     .gameRunningTime = GameUtil::HideAndSeekGameRunningTime, .waitingRoomCenter = {30, 1, -120}, .spawnRangeX = 10,
     .spawnRangeZ = 10, .playersPassThrough = false, .showsDisconnectPanel = true},
};

}  // namespace

// The span views the constant table itself, which has static storage, so nothing is copied and
// callers may keep the view. Nothing ties a row's position to the value of its GameMode, so look a
// row up by its mode field, not by index. A caller that walks the rows also meets Knockout, which
// sets no network mode factory, manager, scene or state key of its own. Keep the two state keys
// apart: a RunChase room is created with PuppetsGameState, while the state its manager works with
// is under RunChaseGameState.
std::span<const ModeRoundSettings> AllModeSettings() { return kModes; }

}  // namespace Kavo::Game
