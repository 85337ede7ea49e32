// The move grid scene's manager: the shared round lifecycle with the colour cycle on top. At arena
// entry the master lays the four colours out over the tiles and sends the layout to everybody.
// While the round runs the master draws a colour every cycle: its hint tints the countdown text
// for three seconds while the digits count 3, 2, 1, then every tile of another colour is gone for
// two seconds. Whoever is not standing on the colour falls below the grid and is out; whoever is
// still on the grid when the time is up wins.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/ui/text.h"
#include "game/modes/move_grid/color_layout.h"
#include "game/modes/move_grid/move_grid_mode.h"
#include "game/modes/move_grid/move_grid_mode_window.h"
#include "game/modes/shared/mode_manager.h"

namespace vorrel::net {
class NetView;
}

namespace Kavo::Game {

class MoveGridManage final : public ModeManager<MoveGridModeWindow>, public MoveGridManageLink {
public:
    // Colour numbers on the wire.
    static constexpr int Red = 1, Blue = 2, Green = 3, Yellow = 4;
    /// Seconds into a cycle when the hint comes, and when the other colours go.
    static constexpr float HintTime = 2;
    static constexpr float CycleTime = 5;
    /// Seconds the other colours stay gone.
    static constexpr float GoneTime = 2;
    /// Seconds the hint takes to tint the countdown text.
    static constexpr float TintTime = 3;
    /// The first countdown digit of a cycle.
    static constexpr int FirstDigit = 3;
    /// The tile materials of the four colours, in the wire's order.
    static constexpr const char* ColorMaterials[4] = {"Materials/map9Color1", "Materials/map9Color3",
                                                      "Materials/map9Color4", "Materials/map9Color2"};

    static vorrel::ContextStatic<MoveGridManage*> mInstance;

    MoveGridManage();

    // Scene values.
    /// A local player whose height falls below this is out.
    float deathHeight = 8.2f;
    /// Where players are placed at arena entry.
    vorrel::Vector3 arenaStartLine{-0.48f, 14.6f, -39.09f};
    /// The barrier round the start, gone once the round runs.
    vorrel::Weak<vorrel::GameObject> startBoxObj;
    /// The grid's root: its direct children are the tiles.
    vorrel::Weak<vorrel::GameObject> cube;
    /// The countdown digit, tinted towards the coming colour.
    vorrel::Weak<vorrel::Text> colorTimeText;
    /// Tints of colours 1 to 4.
    vorrel::Color changeColor1, changeColor2, changeColor3, changeColor4;
    /// The barrier in front of the start, gone at the first hint.
    vorrel::Weak<vorrel::GameObject> wall;

    /// The master's pool of tiles without a colour, as indexes into `realCube`.
    std::vector<int> grid;
    /// Every tile below `cube`, in hierarchy order; tile indexes on the wire refer to this list.
    std::vector<vorrel::Weak<vorrel::GameObject>> realCube;
    std::vector<int> red, blue, green, yellow;
    /// The local character's network view, which carries the colour calls.
    vorrel::net::NetView* netview = nullptr;
    /// Copy of "f" on the clients that are not master.
    int moveGridRoundTime = 0;

    // The master's colour cycle.
    /// Colour of the current cycle, 1 to 4.
    int color = 0;
    bool colorNum = false;
    bool doColorNum = false;
    /// Seconds into the current cycle.
    float colorTime = 0;
    /// Time towards the next countdown digit.
    float roundStartCountdownTimer2 = 0;
    /// The next countdown digit.
    int colorRound = FirstDigit;

    /// Takes the tiles below `cube`; the master then draws the colour layout and sends it.
    void InitBridge();
    /// Each colour's tiles get that colour's material; indexes outside the grid are skipped.
    void AddMaterials();
    /// One frame of the master's colour cycle.
    void UpdateColorCycle();
    /// A cycle from its start, as a new master begins it.
    void RestartColorCycle();
    /// Every client, while the round runs: a local player who has fallen below the grid is out.
    void CheckLocalCharacterIsDead();

    // The colour calls (every client).
    void RPC_AssignColor(std::vector<int> red, std::vector<int> blue, std::vector<int> green,
                         std::vector<int> yellow) override;
    /// The hint: the wall goes and the countdown text tints towards the colour.
    void RPC_ChangeColor(int ColorName) override;
    /// Every tile of another colour goes, for `GoneTime` seconds.
    void RPC_SetColor(int color) override;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// The tiles still there.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    void OnRoundRunning() override;
    /// Nobody is left on the grid (an empty room too).
    bool RoundEndsEarly() override;
    /// Lays the colours out (master) and puts the local player at the start.
    void EnterToArena() override;
    /// Whoever is still on the grid wins; the controls go.
    void GameOver() override;

private:
    /// The tile list of a colour number; null for a number that is no colour.
    std::vector<int>* TilesOf(int colorNumber);
    vorrel::GameObject* Tile(int index) const;
    void ShowEveryTile(bool shown);
    void ShowDigit(int digit);
    void CloseWall();
    void SetTrue();

    /// This client drew the layout it holds, as master at arena entry.
    bool drewLayout = false;
    /// This client ran the cycle as master last frame.
    bool ranCycle = false;
};

}  // namespace Kavo::Game
