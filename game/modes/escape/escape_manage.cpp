/*
 * Moves the magma and judges the local player against it in each frame of the running round. The
 * height is not accumulated but computed anew from the room's play time plus sinceTick, which
 * grows by the frame time and returns to zero when the play time property changes. UpdateMagma
 * leaves the surface height in deathHeight for the check that follows it, so the two must run in
 * that order.
 */
#include "game/modes/escape/escape_manage.h"

#include <fmt/format.h>

#include "engine/time/clock.h"
#include "game/character/character.h"
#include "game/core/property_keys.h"
#include "game/modes/escape/escape_mode.h"
#include "game/modes/escape/magma_rise.h"

namespace Kavo::Game {

namespace {
// Players are put at the foot of the climb this far either way of its centre.
constexpr float kArenaSpreadX = 3;
constexpr float kArenaSpreadZ = 1.5f;
}  // namespace

vorrel::ContextStatic<EscapeManage*> EscapeManage::mInstance;

EscapeManage::EscapeManage() : RaceManager(GameMode::Escape) {}

void EscapeManage::OnCreate() {
    RoundLifecycle::OnCreate();
    mInstance = this;
}

void EscapeManage::OnStart() {
    // Read before the first rise: UpdateMagma overwrites this position, yet adds the whole rise to
    // the start value every time.
    if (magma) magmaStartHeight = magma->transform.Position().y;
    RoundLifecycle::OnStart();
}

void EscapeManage::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
    RoundLifecycle::OnDestroy();
}

void EscapeManage::OnEveryFrame() {
    // Counted in every round state, but MagmaHeight caps it at 1 s, so a long wait adds at most
    // 0.25 m.
    sinceTick += vorrel::DeltaTime();
    if (CurState() != RoundState::RoundRunning) return;
    UpdateMagma();
    CheckLocalCharacterIsDead();
}

void EscapeManage::OnRoomKeyChanged(std::string_view key, const vorrel::net::PropertyValue&) {
    if (key == Client::Net::Extension::RoomPropertyType::GameRunningTime) sinceTick = 0;
}

void EscapeManage::UpdateMagma() {
    if (wall && wall->ActiveSelf()) wall->SetActive(false);
    if (!magma) return;
    vorrel::Transform& surface = magma->transform;
    vorrel::Vector3 at = surface.Position();
    // With a play time of 180 s, 170 s left and sinceTick 0.5, the rise is 0.25 * 10.5 = 2.625 m.
    at.y = MagmaHeight(magmaStartHeight, Settings().gameRunningTime, EscapeMode::GameRunningTime(), sinceTick);
    surface.SetPosition(at);
    deathHeight = at.y;
}

void EscapeManage::CheckLocalCharacterIsDead() {
    Character* local = LocalCharacter();
    if (!local || local->isPass || local->transform().Position().y >= deathHeight) return;
    if (EliminateLocalPlayer()) ShowResult(false);
}

void EscapeManage::EnterToArena() { PutLocalPlayerNear(arenaStartLine, kArenaSpreadX, kArenaSpreadZ); }

void EscapeManage::CheckGameOver() {
    if (EscapeModeWindow* window = EscapeModeWindow::mInstance) SetShown(window->moveBtn, false);
    RaceOver();
}

void EscapeManage::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    if (magma && magma->ActiveInHierarchy())
        out.push_back(Footprint("magma", *magma, fmt::format("{:.1f} m", magma->transform.Position().y)));
}

}  // namespace Kavo::Game
