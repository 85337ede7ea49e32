// The escape scene's manager: the shared round lifecycle with the magma on top. The players are
// put at the foot of the climb when the round-start countdown begins; when the round runs the wall
// in front of them opens and the magma rises, the same on every client, read from the shared play
// time. Each client judges its own player: below the magma's surface it is out, over the finish it
// has passed, and the round is over early once nobody is still climbing.
#pragma once

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "game/modes/escape/escape_mode_window.h"
#include "game/modes/shared/race_manager.h"

namespace Kavo::Game {

class EscapeManage final : public RaceManager<EscapeModeWindow> {
public:
    static vorrel::ContextStatic<EscapeManage*> mInstance;

    EscapeManage();

    /// A local player whose feet are below this world height is out: the magma's surface once it
    /// rises, far below everything before.
    float deathHeight = -5;
    /// Where the players are put when they enter the arena.
    vorrel::Vector3 arenaStartLine{-7.08f, 0.65f, -55.65f};
    /// The magma's surface; it rises while the round runs.
    vorrel::Weak<vorrel::GameObject> magma;
    /// The barrier in front of the climb, gone once the round runs.
    vorrel::Weak<vorrel::GameObject> wall;

    /// Every client, at round over: whoever has passed wins, everybody else is out.
    void CheckGameOver();
    /// The local player below the magma who has not passed is out.
    void CheckLocalCharacterIsDead();
    /// While the round runs: the wall is open and the magma where the play time puts it.
    void UpdateMagma();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// The magma, labelled with the height it has risen to.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    /// The local player stands at the foot of the climb.
    void EnterToArena() override;
    void GameOver() override { CheckGameOver(); }
    /// A tick of the play time restarts the magma's count of the second under way.
    void OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) override;

private:
    /// The magma's height in the scene, where it rises from.
    float magmaStartHeight = 0;
    /// Seconds since this client saw the play time tick.
    float sinceTick = 0;
};

}  // namespace Kavo::Game
