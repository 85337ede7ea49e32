// The knockout tournament's manager: its presence on a client means a tournament is running
// there. It is kept across the scene loads of the tournament's rounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"
#include "game/core/game_mode.h"
#include "game/core/knockout_mode.h"

namespace Kavo::Game {

class KnockoutModeManager : public vorrel::Component {
public:
    /// The template the lobby creates the manager from, and the name the manager's object gets.
    static constexpr const char* ResourcePath = "Prefabs/KnockoutMode/KnockoutModeManager";
    static constexpr const char* ObjectName = "KnockoutModeManager";
    /// Seconds a winner sees the next-round banner before the next round's scene loads.
    static constexpr float NextRoundDelay = 3.0f;
    /// Seconds after a loss before the loser leaves the room.
    static constexpr float ExitRoundDelay = 2.0f;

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
    /// The banner shown while the next round loads; part of the manager's template.
    vorrel::Weak<vorrel::GameObject> nextRoundUINode;

    static bool IsKnockoutMode() { return static_cast<bool>(Instance); }

    /// Reads the room's list of modes into gameModes and roundCount.
    void ParseModesFromRoomInfo();
    void LoadFirstLevel();
    /// Loads the scene of a numbered mode through the relay client; any other value loads nothing.
    /// A mode whose scene does not exist ends this client's tournament and takes it home.
    void LoadLevel(GameMode gameMode);

    bool IsFirstRound() const { return modeIndex == 0; }
    bool IsLastRound() const { return roundCount == modeIndex + 1; }
    /// A winner of a round before the last goes on: the banner, then the next mode's scene.
    void EnterNextRound();
    /// A loser of a round before the last leaves the room and the relay.
    void ExitRound();
    /// Shows the banner for NextRoundDelay seconds, then loads the mode's scene.
    void ShowUINDelayLoadLevel(GameMode gameMode);

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Kavo::Game
