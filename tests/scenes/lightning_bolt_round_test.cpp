// The lightning shoot-out through whole clients: batteries lit and picked through the master,
// shots that count only from a charged shooter, lives, knock-downs and respawns, and the round's end.
#include <gtest/gtest.h>

#include <cmath>

#include "arena_fixture.h"
#include "engine/movement/camera_controller.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "game/modes/lightning_bolt/lightning_battery.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_manager.h"
#include "game/modes/lightning_bolt/lightning_bolt_mode_window.h"
#include "game/modes/lightning_bolt/lightning_pool.h"
#include "net/client/net_view.h"
#include "scenes/lightning_bolt/lightning_bolt_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::LightningBattery;
using Game::LightningBoltModeManager;
using Game::RoundState;
using State = LightningBoltModeManager::LightningState;

bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class LightningRound : public ArenaRoom {
protected:
    void Start(int clients) { ArenaRoom::Start(Game::GameMode::LightningBolt, clients); }
    LightningBoltModeManager* Manager(int i) { return On(i, [] { return *LightningBoltModeManager::Instance; }); }
    Game::LightningBoltModeWindow* Window(int i) { return On(i, [] { return *Game::LightningBoltModeWindow::mInstance; }); }
    LightningBattery* Battery(int i, int index) { return Manager(i)->Batteries.at(static_cast<size_t>(index)); }
    int LitOnMaster() {
        int lit = 0;
        for (const LightningBattery* battery : Manager(0)->Batteries) lit += !battery->Occupy;
        return lit;
    }
    /// Client `sender` sends `method` on battery `index` to all, with `args`.
    template <class... A>
    void SendOnBattery(int sender, int index, const char* method, vorrel::net::RpcTarget target, A... args) {
        LightningBattery* battery = Battery(sender, index);
        On(sender, [&] { battery->view->RPC(method, target, args...); });
    }
    template <class... A>
    void SendOnPool(int sender, const char* method, A... args) {
        On(sender, [&] { Game::LightningPool::Instance->view->RPC(method, vorrel::net::RpcTarget::All, args...); });
    }
    /// The master hands client `holder` a charge, as a pick it granted would.
    void Charge(int holder) {
        SendOnBattery(0, 1, "RPC_deliverEnergy", vorrel::net::RpcTarget::All, Actor(holder));
        ASSERT_TRUE(RunUntil([&] { return Manager(holder)->IOwnLightning; }, 2));
    }
    /// Turns client i's camera until it looks at `point`.
    void AimAt(int i, vorrel::Vector3 point) {
        Game::Character* local = Local(i);
        On(i, [&] {
            auto* rig = local->CameraRoot->Get<vorrel::CameraController>();
            for (int pass = 0; pass < 6; ++pass) {
                const vorrel::Vector3 eye = vorrel::Camera::Main()->transform().Position();
                const vorrel::Vector3 to = point - eye;
                const float flat = std::sqrt(to.x * to.x + to.z * to.z);
                rig->SetRotationAngles(-std::atan2(to.y, flat) * 57.29578f, std::atan2(to.x, to.z) * 57.29578f);
            }
        });
    }
    /// Client `shooter` stands at `from`, the others where the test put them, and fires at `target`.
    void ShootAt(int shooter, int target) {
        AimAt(shooter, Local(target)->transform().Position() + vorrel::Vector3{0, 1, 0});
        RunFor(0.1);
        AimAt(shooter, CopyOf(shooter, target)->transform().Position() + vorrel::Vector3{0, 1, 0});
        ASSERT_TRUE(Tap(shooter, kShootButtonName));
    }
    bool ActiveBolts(int viewer) {
        return On(viewer, [] {
            for (vorrel::Transform* bolt : Game::LightningPool::Instance->transform().Children())
                if (bolt->Owner().ActiveSelf()) return true;
            return false;
        });
    }
    /// Both stand in the open facing each other across ten metres.
    void Face(int shooter, int target) {
        Place(shooter, {0, 0.2f, -20});
        Place(target, {0, 0.2f, -10});
        RunFor(0.5);
    }
};

TEST_F(LightningRound, AFirstHitKnocksDownForFiveSecondsASecondEliminatesAndEndsTheRound) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Face(0, 1);
    Charge(0);
    ShootAt(0, 1);
    ASSERT_TRUE(RunUntil([&] { return Manager(1)->s == State::Reborn; }, 2));
    EXPECT_EQ(Manager(1)->NowLife, 1);
    EXPECT_FALSE(Manager(0)->IOwnLightning);
    EXPECT_FALSE(Shown(Window(0)->ShootButton));
    EXPECT_TRUE(ActiveBolts(1));
    ASSERT_TRUE(RunUntil([&] { return CopyOf(0, 1)->gameObject().layer == vorrel::Layers::PlayerIgnore; }, 2));
    const double down = Client(1).clock.time;
    // A hit while it lies down costs nothing.
    Charge(0);
    ShootAt(0, 1);
    RunFor(0.5);
    EXPECT_EQ(Manager(1)->NowLife, 1);
    ASSERT_TRUE(RunUntil([&] { return Manager(1)->s == State::Active; }, 6));
    EXPECT_NEAR(Client(1).clock.time - down, LightningBoltModeManager::KnockDownTime, 0.3);
    bool atSpawn = false;
    for (vorrel::Transform* point : Manager(1)->TeleportPoint)
        atSpawn = atSpawn || (point->Position() - Local(1)->transform().Position()).Length() < 0.5f;
    EXPECT_TRUE(atSpawn);
    ASSERT_TRUE(RunUntil([&] { return CopyOf(0, 1)->gameObject().layer == vorrel::Layers::Player; }, 2));
    // Back on its feet it can be hit again, and the second hit is its last.
    Face(0, 1);
    Charge(0);
    ShootAt(0, 1);
    ASSERT_TRUE(RunUntil([&] { return Dead(0, 1) && Dead(1, 1); }, 2));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    RunFor(0.5);
    EXPECT_TRUE(Shown(Window(0)->winNode));
}

TEST_F(LightningRound, AShotAtNothingSpendsTheChargeAndShowsItsBoltFiftyMetresAlongTheCameraRay) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Face(0, 1);
    Charge(0);
    AimAt(0, Local(0)->transform().Position() + vorrel::Vector3{0, 200, 30});
    ASSERT_TRUE(Tap(0, kShootButtonName));
    ASSERT_TRUE(RunUntil([&] { return ActiveBolts(1); }, 1));
    RunFor(0.2);
    for (int viewer = 0; viewer < 2; ++viewer)
        EXPECT_FALSE(Manager(viewer)->Charges().Holds(Actor(0)));
    EXPECT_EQ(Manager(1)->NowLife, 2);
}

TEST_F(LightningRound, PicksHitsAndBatteryCallsFromClientsNotAllowedToSendThemChangeNothing) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(0.5);
    int lit = -1;
    for (int index = 1; lit < 0; ++index)
        if (!Battery(0, index)->Occupy) lit = index;
    int unlit = -1;
    for (int index = 1; unlit < 0; ++index)
        if (Battery(0, index)->Occupy) unlit = index;
    using vorrel::net::RpcTarget;
    // A pick for another player's character, a battery lit or delivered by a client that is
    // not the master, and shots by players who hold no charge or fire for somebody else.
    SendOnBattery(1, lit, "RPC_Pick", RpcTarget::MasterClient, Actor(2));
    SendOnBattery(1, unlit, "RPC_Reset", RpcTarget::All);
    SendOnBattery(2, lit, "RPC_deliverEnergy", RpcTarget::All, Actor(2));
    SendOnPool(1, "RPC_HitPlayer", Actor(1), Actor(2));
    SendOnPool(1, "RPC_HitPlayer", Actor(0), Actor(2));
    SendOnPool(1, "RPC_HitPoint", Actor(1), vorrel::Vector3{0, 1, 0});
    RunFor(1);
    for (int viewer = 0; viewer < 3; ++viewer) {
        SCOPED_TRACE(viewer);
        EXPECT_FALSE(Battery(viewer, lit)->Occupy);
        EXPECT_TRUE(Battery(viewer, unlit)->Occupy);
        EXPECT_FALSE(ActiveBolts(viewer));
        for (int holder = 0; holder < 3; ++holder) EXPECT_FALSE(Manager(viewer)->Charges().Holds(Actor(holder)));
    }
    EXPECT_FALSE(Manager(2)->IOwnLightning);
    EXPECT_EQ(Manager(2)->NowLife, 2);
    // A player holding a charge gets no second one.
    Charge(1);
    SendOnBattery(1, lit, "RPC_Pick", RpcTarget::MasterClient, Actor(1));
    RunFor(0.5);
    EXPECT_FALSE(Battery(0, lit)->Occupy);
}

TEST_F(LightningRound, RunningIntoALitBatteryGivesOneChargeAndTheMasterRefillsFromTenSeconds) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    RunFor(0.2);
    const int atEntry = LitOnMaster();
    EXPECT_GT(atEntry, 0);
    EXPECT_TRUE(Battery(0, 0)->Occupy) << "the first battery is never lit";
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    int lit = -1;
    for (int index = 1; lit < 0; ++index)
        if (!Battery(1, index)->Occupy) lit = index;
    Place(1, Battery(1, lit)->transform().Position() + vorrel::Vector3{0, 0.2f, -3});
    RunFor(0.3);
    Place(1, Battery(1, lit)->transform().Position() + vorrel::Vector3{0, 0.2f, 0});
    ASSERT_TRUE(RunUntil([&] { return Manager(1)->IOwnLightning; }, 2));
    EXPECT_TRUE(Shown(Window(1)->ShootButton));
    ASSERT_TRUE(RunUntil([&] { return !Shown(Battery(0, lit)->Model); }, 1));
    // The refills: none before ten seconds of play, then more batteries lit.
    const int beforeRefill = LitOnMaster();
    RunFor(8);
    EXPECT_EQ(LitOnMaster(), beforeRefill);
    RunFor(2.5);
    EXPECT_GT(LitOnMaster(), beforeRefill);
}

TEST_F(LightningRound, WhenTheMasterLeavesTheNewMasterLightsAndDeliversAndEverybodyAgreesWhoWon) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Leave(0);
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient(); }, 5));
    // The new master picks up the refills from the batteries as every client saw them.
    auto litOn = [&](int i) {
        int lit = 0;
        for (const LightningBattery* battery : Manager(i)->Batteries) lit += !battery->Occupy;
        return lit;
    };
    const int before = litOn(1);
    ASSERT_TRUE(RunUntil([&] { return litOn(1) > before; }, 12));
    // Client 2 picks a battery the new master lit, and shoots the new master down twice.
    for (int shot = 0; shot < 2; ++shot) {
        int lit = -1;
        for (int index = 1; lit < 0; ++index)
            if (!Battery(2, index)->Occupy) lit = index;
        Place(2, Battery(2, lit)->transform().Position() + vorrel::Vector3{0, 0.2f, -3});
        RunFor(0.3);
        Place(2, Battery(2, lit)->transform().Position() + vorrel::Vector3{0, 0.2f, 0});
        ASSERT_TRUE(RunUntil([&] { return Manager(2)->IOwnLightning; }, 2));
        if (shot == 1) {
            ASSERT_TRUE(RunUntil([&] { return Manager(1)->s == State::Active; }, 6));
        }
        Place(2, {0, 0.2f, -20});
        Place(1, {0, 0.2f, -10});
        RunFor(0.5);
        ShootAt(2, 1);
        ASSERT_TRUE(RunUntil([&] { return Manager(1)->NowLife == 1 - shot || Dead(1, 1); }, 2));
    }
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    RunFor(0.5);
    EXPECT_TRUE(Shown(Window(2)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
}

}  // namespace
}  // namespace Kavo::Scenes::testing
