// The glass bridge scene's manager: the shared round lifecycle with the bridge on top. When the
// round-start countdown begins, the master builds the bridge as networked objects of the room, one
// roll per row deciding which pane is ordinary glass, and every client puts its player on the start
// platform. While the round runs each client judges its own player's fall; a player who crosses
// the finish beyond the bridge wins, and the round is over early once nobody is still racing.
#pragma once

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "game/modes/glass_bridge/glass_bridge_mode_window.h"
#include "game/modes/shared/race_manager.h"

namespace Kavo::Game {

class GlassBridgeManage final : public RaceManager<GlassBridgeModeWindow> {
public:
    static vorrel::ContextStatic<GlassBridgeManage*> mInstance;

    GlassBridgeManage();

    /// The roll of the row being built: its even pane (on the left) is the ordinary one.
    bool isNormal = false;
    /// Panes, two a row.
    int glassNum = 16;
    /// Length of a pane along the bridge, and the gap between two rows.
    float glassScale = 3;
    float glassDuration = 1;
    /// A local player below this height has fallen.
    float deathHeight = 8.2f;
    /// Where the first row starts.
    vorrel::Vector3 originPos{0, 10.25f, -15.77f};
    /// Where the players are put when they enter the arena.
    vorrel::Vector3 arenaStartLine{0, 12, -20};
    /// The barrier of the start box, gone once the round runs.
    vorrel::Weak<vorrel::GameObject> startBoxObj;

    /// Every client, at round over: whoever has passed wins, everybody else is out.
    void CheckGameOver();
    /// The master builds the bridge anew; the others do nothing.
    void InitBridge();
    /// Destroys the panes of an earlier build (the master, which controls them).
    void ClearAllBridge();
    /// The local player below the death height who has not passed is out.
    void CheckLocalCharacterIsDead();

    void OnCreate() override;
    void OnDestroy() override;

    /// The panes still whole.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    /// While the round runs: the fall check, and the start box opens.
    void OnEveryFrame() override;
    /// The bridge is built and the local player stands on the start platform.
    void EnterToArena() override;
    void GameOver() override { CheckGameOver(); }
};

}  // namespace Kavo::Game
