// The pinball scene's manager: the shared round lifecycle with the draws on top. While the round
// runs, every client keeps a ten-second loop from the moment it saw the round running, and the
// master draws on it: a result of 1 or 2, published in "a41" with its count of draws. Every client
// counts down to each draw and settles its own player's bet in its window; an empty stock is out
// at once, and when the time is up whoever holds enough pinballs wins.
#pragma once

#include "engine/core/context_static.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"
#include "game/modes/pinball/pinball_mode_window.h"
#include "game/modes/shared/mode_manager.h"

namespace Kavo::Game {

class PinballModeManager final : public ModeManager<PinballModeWindow> {
public:
    /// Seconds between two draws.
    static constexpr float DrawInterval = 10;
    /// Start spots scatter this far either way along x and z.
    static constexpr float StartScatterX = 16, StartScatterZ = 2;

    static vorrel::ContextStatic<PinballModeManager*> Instance;

    PinballModeManager();

    /// Where players are placed at arena entry.
    vorrel::Vector3 arenaStartLine{0, 1, -47.5f};
    /// Copy of "d", refreshed every frame.
    int remainGameTime = 0;
    /// The draw loop has been started on this client.
    bool judgeLoopRunning = false;
    /// The count of the last draw this client made as master.
    int round = 0;

    /// Every frame: the copy of "d", and the draw loop once the round runs.
    void UpdateJudgeState();
    /// The master's draw: the next count after both its own and the room's last one, so a new
    /// master goes on counting where the room stands.
    void Draw();
    /// Every frame: a player whose stock is empty is out at once.
    void CheckGameOver();

    void OnCreate() override;
    void OnDestroy() override;

protected:
    void OnEveryFrame() override;
    /// The betting controls show while the round runs.
    void OnModeStateChanged(RoundState state) override;
    void OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) override;
    void EnterToArena() override;
    /// Enough pinballs win; everybody else is out.
    void GameOver() override;

private:
    vorrel::Routine JudgeLoop();
};

}  // namespace Kavo::Game
