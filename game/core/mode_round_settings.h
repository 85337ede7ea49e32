// What each mode is, in one row: how its rooms are matched and created, and what its round is
// made of. Every mode has one row in the mode table (game/modes/mode_table.cpp); the game
// manager, the lobby, the lifecycle, the windows, the bots, the command line and the tournament
// read the row instead of restating what it says.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/vector.h"
#include "game/core/game_mode.h"

namespace Kavo::Game {

class BaseNetworkMode;

/// An int room property a new room of the mode holds.
struct RoomValue {
    const char* key;
    int value;
};

/// The home-screen tab a mode is chosen on.
enum class HomeTab { Knockout = 0, RoomEscape = 1, ModeList = 2 };

/// Makes the network logic of one mode: `MakeNetworkMode<PuppetsMode>`.
template <class ModeClass>
std::unique_ptr<BaseNetworkMode> MakeNetworkMode() {
    return std::make_unique<ModeClass>();
}

struct ModeRoundSettings {
    GameMode mode = GameMode::None;
    /// The mode's name as the lobby logs it ("Puppets"); lower-cased, as the command line types it.
    const char* name = "";
    /// The command line's name for the mode where it is not the name lower-cased.
    const char* commandName = nullptr;
    /// Makes the mode's network logic; none for the tournament, whose rounds are other modes'.
    std::unique_ptr<BaseNetworkMode> (*makeNetworkMode)() = nullptr;

    // Matching and room creation.
    /// The network version string a player matching for the mode connects under.
    const char* version = nullptr;
    HomeTab homeTab = HomeTab::ModeList;
    /// Room capacity; 0: GameUtil::MaxPlayersPerRoom().
    int capacity = 0;
    /// The state key a new room holds as 1; not always the mode's own.
    const char* stateKeyAtCreation = nullptr;
    /// Further values a new room holds.
    std::span<const RoomValue> valuesAtCreation = {};
    /// A new room holds "w", a draw from 1 to 999 of GameUtil::random.
    bool drawsRoomNumber = false;
    /// The mode chains the rounds of other modes: a room of it holds their list, and the lobby
    /// hands a joined room to the tournament manager instead of loading a scene.
    bool isTournament = false;
    /// A tournament may open with this mode.
    bool opensTournament = false;

    // The round (none for the tournament).
    /// The mode's scene manager, which runs the round's lifecycle.
    const char* managerName = nullptr;
    /// The room property holding the mode's round state.
    const char* stateKey = nullptr;
    const char* sceneName = nullptr;
    /// Players needed before the waiting step starts counting; 0: GameUtil::StartPlayersPerRoom().
    int fixedStartCount = 0;
    /// Start values of "c" and "d".
    int roundStartCountdown = 0;
    int gameRunningTime = 0;
    /// Players appear at waitingRoomCenter + (random x in ±spawnRangeX, 2, random z in ±spawnRangeZ).
    vorrel::Vector3 waitingRoomCenter{};
    float spawnRangeX = 0;
    float spawnRangeZ = 0;
    /// False where players keep colliding with one another.
    bool playersPassThrough = true;
    /// The mode's window shows its disconnect panel when the connection drops.
    bool showsDisconnectPanel = false;

    bool PlaysRound() const { return sceneName != nullptr; }
    /// Players that arm the waiting step.
    int StartCount() const;
    /// Players a new room of the mode takes.
    int Capacity() const;
};

/// Every row of the mode table, in the order of the modes' numbers.
std::span<const ModeRoundSettings> AllModeSettings();
/// The row of a mode, tournament included; null for a value that is no mode.
const ModeRoundSettings* FindModeSettings(GameMode mode);
/// The row of a mode that plays a round of its own; null for None and the tournament.
const ModeRoundSettings* FindModeRoundSettings(GameMode mode);

}  // namespace Kavo::Game
