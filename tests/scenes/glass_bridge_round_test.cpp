// Glass bridge rounds of a few clients: the bridge the master builds, panes breaking under
// characters, falls, finishes and a master who leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "mode_room_fixture.h"
#include "engine/audio/audio.h"
#include "game/modes/glass_bridge/glass_bridge_manage.h"
#include "game/modes/glass_bridge/glass_item.h"
#include "net/client/net_view.h"
#include "scenes/glass_bridge/glass_bridge_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::CharacterState;
using Game::GlassItem;
using Game::GlassType;
using Game::RoundState;

class GlassBridgeRound : public ModeRoom {
protected:
    void Start(int clients) { ModeRoom::Start(Game::GameMode::GlassBridge, clients); }

    std::vector<GlassItem*> Panes(int i) {
        return On(i, [&] { return Client(i).world.FindAllOfType<GlassItem>(true); });
    }
    /// Client i's copy of the pane of view `viewId`.
    GlassItem* Pane(int i, int viewId) {
        for (GlassItem* pane : Panes(i))
            if (pane->Get<vorrel::net::NetView>()->ViewId() == viewId) return pane;
        return nullptr;
    }
    /// The view id of a pane of `type` in `row`, as the last client has it (0: none).
    int PaneIn(int row, GlassType type) {
        for (GlassItem* pane : Panes(Clients() - 1))
            if (pane->type == type && RowAt(pane->transform().Position().z) == row) return pane->Get<vorrel::net::NetView>()->ViewId();
        return 0;
    }
    int RowAt(float z) {
        const Game::GlassBridgeManage* manager = On(Clients() - 1, [] { return *Game::GlassBridgeManage::mInstance; });
        return static_cast<int>((z - manager->originPos.z) / (manager->glassScale + manager->glassDuration));
    }
    /// Every client has its sixteen panes.
    bool RunUntilBridgeBuilt() {
        return RunUntil(
            [&] {
                for (int i = 0; i < Clients(); ++i)
                    if (Net(i).InRoom() && Panes(i).size() != 16) return false;
                return true;
            },
            40);
    }
    /// Drops client i's character onto the pane of `viewId` from a metre above it.
    void DropOnto(int i, int viewId) {
        GlassItem* pane = Pane(i, viewId);
        ASSERT_NE(pane, nullptr);
        const vorrel::Vector3 centre = pane->transform().Position();
        Place(i, {centre.x, GlassBridgeCourse::SurfaceY + 1, centre.z});
    }
    int BreakSounds(int i) { return Client(i).Service<vorrel::AudioOutput>().CountPlays("GlassBreak"); }
};

TEST_F(GlassBridgeRound, EveryRowHoldsOneOrdinaryPaneAndEveryClientSeesTheSameBridge) {
    Start(3);
    ASSERT_TRUE(RunUntilBridgeBuilt());
    std::map<int, GlassType> master;
    std::map<int, std::vector<GlassType>> rows;
    for (GlassItem* pane : Panes(0)) {
        master[pane->Get<vorrel::net::NetView>()->ViewId()] = pane->type;
        rows[RowAt(pane->transform().Position().z)].push_back(pane->type);
    }
    ASSERT_EQ(rows.size(), 8u);
    for (const auto& [row, types] : rows) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_EQ(types.size(), 2u);
        EXPECT_NE(types[0], types[1]);
    }
    for (int i = 1; i < Clients(); ++i)
        for (const auto& [viewId, type] : master) {
            GlassItem* copy = Pane(i, viewId);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->type, type);
        }
}

TEST_F(GlassBridgeRound, AnOrdinaryPaneBreaksOnceOnEveryClientUnderALandingCharacterAndATemperedOneHolds) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilBridgeBuilt());
    // The player of client 2 (not the master) comes down onto the tempered pane of row 2: it holds.
    const int tempered = PaneIn(2, GlassType::Tempering);
    DropOnto(2, tempered);
    RunFor(2);
    for (int i = 0; i < Clients(); ++i) EXPECT_FALSE(Pane(i, tempered)->isBroken());
    EXPECT_GT(Local(2)->transform().Position().y, GlassBridgeCourse::SurfaceY - 0.1f);
    EXPECT_NE(Local(2)->characterState(), CharacterState::Dead);

    // Then onto the ordinary pane of row 4: it breaks everywhere, once, and the player falls out.
    const int ordinary = PaneIn(4, GlassType::Normal);
    DropOnto(2, ordinary);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int i = 0; i < Clients(); ++i)
                if (!Pane(i, ordinary)->isBroken()) return false;
            return true;
        },
        2));
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(2); }, 4));
    RunFor(2);
    for (int i = 0; i < Clients(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        GlassItem* pane = Pane(i, ordinary);
        EXPECT_FALSE(pane->meshRenderer->visible);
        EXPECT_FALSE(pane->mBoxCollider->Enabled());
        EXPECT_EQ(BreakSounds(i), 1);
    }
    EXPECT_TRUE(ShowsResult(2, false));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);

    // A viewer of the match is shown the fifteen panes still whole.
    for (int i = 0; i < Clients(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const std::vector<Game::VisibleObject> panes = On(i, [] {
            std::vector<Game::VisibleObject> listed;
            (*Game::GlassBridgeManage::mInstance)->ListVisibleObjects(listed);
            return listed;
        });
        EXPECT_EQ(panes.size(), 15u);
        const vorrel::Vector3 broken = Pane(i, ordinary)->transform().Position();
        for (const Game::VisibleObject& pane : panes) {
            EXPECT_STREQ(pane.kind, "pane");
            EXPECT_GT(std::abs(pane.x - broken.x) + std::abs(pane.z - broken.z), 0.1f);
        }
    }
}

TEST_F(GlassBridgeRound, AFinisherIsNeverJudgedFallenAndTheRoundEndsOnceNobodyIsStillRacing) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Place(0, {0, GlassBridgeCourse::SurfaceY + 0.2f, GlassBridgeCourse::FinishLineZ - 1.5f});
    Stick(0, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return PassedEverywhere(0); }, 3));
    Stick(0, 0, 0);
    // Through the finish, the player drops off the bridge: still through, still alive.
    Place(0, {6, GlassBridgeCourse::SurfaceY + 0.5f, 0});
    RunFor(2);
    EXPECT_LT(Local(0)->transform().Position().y, On(0, [] { return Game::GlassBridgeManage::mInstance->deathHeight; }));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);

    // The other player falls: nobody is racing any more, and the round ends with time left.
    Place(1, {-6, GlassBridgeCourse::SurfaceY + 0.5f, 0});
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    EXPECT_GT(On(0, [] { return Game::GlassBridgeManage::mInstance->CurState(); }), RoundState::RoundRunning);
    EXPECT_TRUE(ShowsResult(0, true));
    EXPECT_TRUE(ShowsResult(1, false));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);
}

TEST_F(GlassBridgeRound, WhenTheMasterLeavesThePanesPassToTheNewMasterAndStillBreak) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntilBridgeBuilt());
    On(0, [&] { Net(0).Disconnect(); });
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient() && Net(2).CurrentRoom()->PlayerCount() == 2; }, 5));
    const int ordinary = PaneIn(0, GlassType::Normal);
    DropOnto(2, ordinary);
    ASSERT_TRUE(RunUntil([&] { return Pane(1, ordinary)->isBroken() && Pane(2, ordinary)->isBroken(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(2); }, 4));

    Place(1, {0, GlassBridgeCourse::SurfaceY + 0.2f, GlassBridgeCourse::FinishLineZ - 1.5f});
    Stick(1, 0, 1);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    EXPECT_TRUE(ShowsResult(1, true));
    EXPECT_TRUE(ShowsResult(2, false));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
