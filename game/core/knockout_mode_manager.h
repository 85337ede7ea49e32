// The knockout tournament's manager: its presence on a client means a tournament is running
// there. It is kept across the scene loads of the tournament's rounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "game/core/game_mode.h"
#include "game/core/network_modes.h"

namespace Kavo::Game {

class KnockoutModeManager : public vorrel::Component {
public:
    /// The template the lobby creates the manager from, and the name the manager's object gets.
    static constexpr const char* ResourcePath = "Prefabs/KnockoutMode/KnockoutModeManager";
    static constexpr const char* ObjectName = "KnockoutModeManager";

    /// Set while the manager exists on this client.
    static vorrel::ContextStatic<KnockoutModeManager*> Instance;
    /// Why this client's last tournament ended early (a round without a scene); empty otherwise.
    static vorrel::ContextStatic<std::string> StopReason;

    /// The tournament's network logic; the game manager forwards room changes to it too.
    std::unique_ptr<KnockoutMode> kncokoutMode;
    /// The tournament's modes in playing order, as the room lists them.
    std::vector<GameMode> gameModes;
    /// Index of the round being played in the tournament's list of modes; 0 at creation.
    int modeIndex = 0;
    /// Number of modes the room lists.
    int roundCount = 0;

    static bool IsKnockoutMode() { return static_cast<bool>(Instance); }

    /// Reads the room's list of modes into gameModes and roundCount.
    void ParseModesFromRoomInfo();
    void LoadFirstLevel();
    /// Loads the scene of a numbered mode through the relay client; any other value loads nothing.
    /// A mode whose scene does not exist ends this client's tournament and takes it home.
    void LoadLevel(GameMode gameMode);

    bool IsFirstRound() const { return modeIndex == 0; }
    bool IsLastRound() const { return roundCount == modeIndex + 1; }

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Kavo::Game
