/*
 * Builds the bridge when the arena is entered, then watches for the local player's fall while the
 * round runs. Only the master client gets past the first line of InitBridge; it removes the
 * networked children of this object before it creates new panes, so a second build does not pile
 * onto the first. Unlike the panes, the fall check and the start box are handled by every client
 * for itself.
 */
#include "game/modes/glass_bridge/glass_bridge_manage.h"

#include <vector>

#include "engine/core/context.h"
#include "game/modes/glass_bridge/bridge_layout.h"
#include "game/modes/glass_bridge/glass_item.h"
#include "net/client/net_client.h"

namespace Kavo::Game {

using vorrel::net::Net;

namespace {
// Players are put on the start platform this far either way of its centre.
constexpr float kArenaSpreadX = 3;
constexpr float kArenaSpreadZ = 1.5f;
}  // namespace

vorrel::ContextStatic<GlassBridgeManage*> GlassBridgeManage::mInstance;

GlassBridgeManage::GlassBridgeManage() : RaceManager(GameMode::GlassBridge) {}

void GlassBridgeManage::OnCreate() {
    RoundLifecycle::OnCreate();
    mInstance = this;
}

void GlassBridgeManage::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
    RoundLifecycle::OnDestroy();
}

void GlassBridgeManage::OnEveryFrame() {
    if (CurState() != RoundState::RoundRunning) return;
    CheckLocalCharacterIsDead();
    // The ActiveSelf test keeps this per-frame step from switching off a box that is already off.
    if (startBoxObj && startBoxObj->ActiveSelf()) startBoxObj->SetActive(false);
}

void GlassBridgeManage::CheckLocalCharacterIsDead() { CheckLocalFall(deathHeight); }

void GlassBridgeManage::EnterToArena() {
    InitBridge();
    PutLocalPlayerNear(arenaStartLine, kArenaSpreadX, kArenaSpreadZ);
}

void GlassBridgeManage::InitBridge() {
    if (!Net().IsMasterClient()) return;
    ClearAllBridge();
    vorrel::Random& random = Context().random;
    for (int i = 0; i < glassNum; ++i) {
        // Rolled at the even pane and kept in isNormal for the odd one after it: a roll of 0 makes
        // pane 0 ordinary and pane 1 tempered, any other roll the reverse.
        if (i % 2 == 0) isNormal = random.Range(0, 2) == 0;
        Net().InstantiateRoomObject(GlassItem::TemplateOf(PaneType(i, isNormal)),
                                    PanePosition(originPos, i, glassScale, glassDuration), vorrel::Quaternion::Identity());
    }
}

void GlassBridgeManage::ClearAllBridge() {
    // Collected first and destroyed in a second loop, so that the child list is not being walked
    // while panes leave it. Children without a NetView are not panes and stay.
    std::vector<vorrel::GameObject*> panes;
    for (vorrel::Transform* child : transform().Children())
        if (child->Owner().Get<vorrel::net::NetView>()) panes.push_back(&child->Owner());
    for (vorrel::GameObject* pane : panes) Net().Destroy(pane);
}

void GlassBridgeManage::CheckGameOver() {
    if (GlassBridgeModeWindow* window = GlassBridgeModeWindow::mInstance) SetShown(window->moveBtn, false);
    RaceOver();
}

void GlassBridgeManage::ListVisibleObjects(std::vector<VisibleObject>& out) const {
    ForEachActive<GlassItem>(Context().world, [&](const GlassItem& pane) {
        if (!pane.isBroken()) out.push_back(Footprint("pane", pane.gameObject()));
    });
}

}  // namespace Kavo::Game
