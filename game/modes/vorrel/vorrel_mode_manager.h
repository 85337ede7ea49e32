// The Vorrel scene's manager: the shared round lifecycle with the terrain picks on top. While the
// round runs the master picks a terrain piece every few seconds and publishes it in "f1"; every
// client fades that piece out, drops it and brings the piece picked before it back. The knife
// (VorrelModeKnifeTrigger) and the pit under the field (the shared fall zone) eliminate the local player;
// whoever is still standing when the time is up wins.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "game/modes/shared/mode_manager.h"
#include "game/modes/vorrel/vorrel_mode_window.h"

namespace Kavo::Game {

class VorrelModeManager final : public ModeManager<VorrelModeWindow> {
public:
    /// What a fading piece turns to: white, nearly transparent.
    static constexpr vorrel::Color FadedColor{1, 1, 1, 0.2f};
    /// Seconds from a pick to the drop of its piece.
    static constexpr float DropDelay = 1.2f;
    /// Entry points scatter arrivals this far either way.
    static constexpr float EntryScatter = 2;

    static vorrel::ContextStatic<VorrelModeManager*> Instance;

    VorrelModeManager();

    /// The terrain pieces, in index order (set by the scene).
    std::vector<vorrel::Weak<vorrel::GameObject>> terrains;
    /// Each piece's own material and the colour it was laid out with, in the order of `terrains`.
    std::vector<std::shared_ptr<vorrel::Material>> terrainMaterials;
    std::vector<vorrel::Color> terrainColors;
    /// Arena entry points (set by the scene).
    std::vector<vorrel::Weak<vorrel::GameObject>> repawnsPosObjs;
    /// While true the knife does not kill.
    bool rotateBack = false;
    /// Seconds since the last pick this client saw (or made) while the round runs: the master
    /// picks when it reaches the interval, and a new master goes on from its own count.
    float destroyTerrainTimer = 0;

    /// Every client, on each new "f1": brings every piece back as it was laid out, fades the
    /// picked piece and drops it a moment later. An index outside the field only brings back.
    void DestroyTerrainIndex(int terrainIndex);
    /// The master's pick: any piece but the current one; none on a field of fewer than two.
    std::optional<int> RandomTerrainIndex() const;
    /// The local player touched the knife or fell into the pit: out, and the result shows.
    void Die();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// The terrain pieces still there, and the knife at its angle.
    void ListVisibleObjects(std::vector<VisibleObject>& out) const override;

protected:
    /// Keeps the terrain count of a client that is not master in step with the picks it sees.
    void OnEveryFrame() override;
    /// The master's terrain picks.
    void OnRoundRunning() override;
    /// Nobody is left standing (an empty room too).
    bool RoundEndsEarly() override;
    void OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) override;
    /// Sends the local player to a random entry point.
    void EnterToArena() override;
    /// Whoever is still standing wins; the fallen have seen their result already.
    void GameOver() override;

private:
    bool ValidTerrain(int index) const { return index >= 0 && index < static_cast<int>(terrains.size()); }
    /// Hides the piece of the last pick.
    void DropPickedTerrain();

    int pickedTerrain = -1;
};

}  // namespace Kavo::Game
