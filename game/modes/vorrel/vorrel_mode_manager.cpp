/*
 * Runs a round in which one terrain piece at a time fades and drops. The master's timer draws an
 * index and writes it to a room property; the change of that property, not the draw, is what makes
 * a client restore the field, fade the piece and schedule its drop. The terrain, material and
 * colour lists share one index, so OnStart must fill the last two before a pick arrives. Entering
 * the arena, dying and winning concern the local character alone.
 */
#include "game/modes/vorrel/vorrel_mode_manager.h"

#include "engine/render/renderer.h"
#include "engine/time/clock.h"
#include "engine/tween/material_tweens.h"
#include "game/character/character.h"
#include "game/core/game_util.h"
#include "game/core/property_keys.h"
#include "game/modes/shared/characters_in_play.h"
#include "game/modes/vorrel/rotate_object_adjust.h"
#include "game/modes/vorrel/terrain_pick.h"
#include "game/modes/vorrel/vorrel_mode.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using vorrel::net::Net;

vorrel::ContextStatic<VorrelModeManager*> VorrelModeManager::Instance;

VorrelModeManager::VorrelModeManager() : ModeManager(GameMode::Vorrel) {}

void VorrelModeManager::OnCreate() {
    RoundLifecycle::OnCreate();
    Instance = this;
    // The name must match the one given to CallLater and CancelCall below.
    BindCall("DropPickedTerrain", [this] { DropPickedTerrain(); });
}

void VorrelModeManager::OnStart() {
    // Each piece fades on its own material, so a fade shows on that piece alone.
    terrainMaterials.clear();
    terrainColors.clear();
    for (const auto& terrain : terrains) {
        vorrel::Renderer* renderer = terrain ? terrain->GetInChildren<vorrel::Renderer>(true) : nullptr;
        std::shared_ptr<vorrel::Material> material = renderer ? renderer->OwnMaterial() : nullptr;
        // A piece without a renderer still gets an entry, a null material, so that later indexes
        // keep matching `terrains`.
        terrainMaterials.push_back(material);
        terrainColors.push_back(material ? material->color : vorrel::Color::White());
    }
    RoundLifecycle::OnStart();
}

void VorrelModeManager::OnDestroy() {
    // Clears the pointer only while it still names this manager, so one registered since then
    // stays.
    if (Instance == this) Instance = nullptr;
    RoundLifecycle::OnDestroy();
}

void VorrelModeManager::OnEveryFrame() {
    // The master is left out because OnRoundRunning advances its timer.
    if (!Net().IsMasterClient() && VorrelMode::ModeState() == RoundState::RoundRunning)
        destroyTerrainTimer += vorrel::DeltaTime();
}

void VorrelModeManager::OnRoundRunning() {
    destroyTerrainTimer += vorrel::DeltaTime();
    if (destroyTerrainTimer < GameUtil::DestroyTerrainTimeInterval) return;
    // Reset even when no piece can be drawn, so the next try also waits a full interval.
    destroyTerrainTimer = 0;
    if (const std::optional<int> pick = RandomTerrainIndex()) VorrelMode::SetDestroyTerrainIndex(*pick);
}

std::optional<int> VorrelModeManager::RandomTerrainIndex() const {
    // The property reads 0 before the first pick, so piece 0 cannot be the first drawn. With 5
    // pieces and current 2, a draw of 2 becomes 3.
    return PickTerrainIndex(static_cast<int>(terrains.size()), VorrelMode::DestroyTerrainIndex(),
                            GameUtil::random->Generator());
}

bool VorrelModeManager::RoundEndsEarly() { return NobodyLeftInPlay(); }

void VorrelModeManager::OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue& value) {
    if (key != Client::Net::Extension::RoomPropertyType::DestroyTerrainIndex) return;
    // The next pick is due a whole interval after this one, whoever makes it.
    if (!Net().IsMasterClient()) destroyTerrainTimer = 0;
    DestroyTerrainIndex(value.As<int>(key));
}

void VorrelModeManager::DestroyTerrainIndex(int terrainIndex) {
    for (const auto& terrain : terrains)
        if (terrain) terrain->SetActive(true);
    for (size_t i = 0; i < terrainMaterials.size(); ++i) {
        if (!terrainMaterials[i]) continue;
        // A fade still running would write over the colour restored next, so it is stopped first.
        vorrel::CurrentTweens().KillAll(vorrel::TweenTarget::Key(terrainMaterials[i].get()));
        terrainMaterials[i]->color = terrainColors[i];
    }
    // A drop still pending from an earlier pick must not take away a piece that is back.
    CancelCall("DropPickedTerrain");
    // -1 marks that nothing is picked; DropPickedTerrain then does nothing.
    pickedTerrain = ValidTerrain(terrainIndex) ? terrainIndex : -1;
    if (pickedTerrain < 0) return;
    // A piece without a material skips the fade but still drops.
    if (const auto& material = terrainMaterials[static_cast<size_t>(pickedTerrain)])
        vorrel::ColorTo(material, FadedColor, GameUtil::DestroyTerrainFadeTime);
    CallLater("DropPickedTerrain", DropDelay);
}

void VorrelModeManager::DropPickedTerrain() {
    if (!ValidTerrain(pickedTerrain)) return;
    // Whoever stands on the piece falls.
    if (const auto& terrain = terrains[static_cast<size_t>(pickedTerrain)]) terrain->SetActive(false);
}

void VorrelModeManager::EnterToArena() {
    RoundLifecycle::EnterToArena();
    Character* local = LocalCharacter();
    if (!local || repawnsPosObjs.empty()) return;
    SharedRandom& random = *GameUtil::random;
    const auto& entry = repawnsPosObjs[static_cast<size_t>(random.Range(0, static_cast<int>(repawnsPosObjs.size())))];
    if (!entry) return;
    // An entry at x = 10 gives arrivals between about 8 and 12; height is unchanged.
    const vorrel::Vector3 scatter{random.Range(-EntryScatter, EntryScatter), 0, random.Range(-EntryScatter, EntryScatter)};
    local->transform().SetPosition(entry->transform.Position() + scatter);
}

void VorrelModeManager::Die() {
    // When the elimination reports false, no result is shown.
    if (EliminateLocalPlayer()) ShowResult(false);
}

void VorrelModeManager::GameOver() {
    Character* local = LocalCharacter();
    // Either sign of death is enough to withhold the win.
    if (!local || local->characterState() == CharacterState::Dead || local->inputProcessor->IsDead()) return;
    ChangeActiveState(false);
    ShowResult(true);
}

void VorrelModeManager::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    for (const auto& terrain : terrains)
        if (terrain && terrain->ActiveInHierarchy()) out.push_back(Footprint("terrain", *terrain));
    ForEachActive<RotateObjectAdjust>(Context().world, [&](const RotateObjectAdjust& knife) {
        out.push_back(Footprint("knife", knife.gameObject()));
    });
}

}  // namespace Kavo::Game
