// The catch hat scene's manager: the shared round lifecycle with the hats on top. The master
// keeps the round's number of hats among the living, handing new ones to players without one,
// and it alone moves a hat from one player to another: a hatless player's attack asks the
// master for the steal ("RPC_StealHat"), which the master grants only to a living player
// without a hat past its lock, from a living wearer within reach
// (game/modes/shared/marker_tag.h). Wearers win at the end.
#pragma once

#include <vector>

#include "engine/core/context_static.h"
#include "engine/math/vector.h"
#include "game/modes/catch_hat/catch_hat_mode_window.h"
#include "game/modes/run_chase/bomb_turn.h"
#include "game/modes/shared/marker_tag.h"
#include "game/modes/shared/mode_manager.h"

namespace Kavo::Game {

class CatchHatModeManager final : public ModeManager<CatchHatModeWindow> {
public:
    /// The scene view id of the manager's network view, which carries the steal requests.
    static constexpr int ViewId = 2;
    /// Mode marker 2: the character wears a hat.
    static constexpr int EffectId = 2;
    /// Seconds between two attacks, and during which a player who gained or lost a hat cannot attack.
    static constexpr float AttackCD = 1.0f;
    static constexpr float HatLockTime = 1.0f;
    /// The attack's ray: from half a metre behind the model at chest height, this far forward.
    static constexpr float AttackReach = 2.5f;

    static vorrel::ContextStatic<CatchHatModeManager*> Instance;

    CatchHatModeManager();

    /// NewTurn once the round's hat count is set.
    BomberState bombState = BomberState::None;
    /// Centre of the strip where players enter the arena.
    vorrel::Vector3 arenaStartLine{0, 1, -47.5f};
    /// Below this height the local character is out.
    float DeadHeight = -5;
    int remainGameTime = 0;
    /// The round's hat count.
    int MinPlayer = 1;
    /// The local character wears a hat, as last seen.
    bool IOwnHat() const { return tag.Marked(); }

    /// The attack button: a swing, and without a hat three hit tests over the next moments.
    void TryAttack();
    bool CanAttack() const { return tag.CanAttack(); }
    /// One hit test of the attack: asks the master for the hat of the first wearer ahead.
    void CheckDetect();
    static bool OwnHat(const Character& character);

    void OnCreate() override;
    void OnDestroy() override;

    /// The hats, at their wearers.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    void OnEveryFrame() override;
    /// Keeps the round's hats in play, and ends the round once every living player wears one.
    void OnRoundRunning() override;
    bool RoundEndsEarly() override;
    void EnterToArena() override;
    void GameOver() override;

private:
    void DeliverHat();

    MarkerTag tag;
    std::vector<Character*> wearers, others;
};

}  // namespace Kavo::Game
