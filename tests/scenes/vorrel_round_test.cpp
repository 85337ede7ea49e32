// Vorrel rounds of a few clients: the master's terrain picks as every client applies them, the
// knife every client meets, the pit, and the results.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "game/core/game_util.h"
#include "game/modes/vorrel/rotate_object_adjust.h"
#include "game/modes/vorrel/vorrel_mode.h"
#include "game/modes/vorrel/vorrel_mode_manager.h"
#include "game/modes/vorrel/vorrel_mode_window.h"
#include "mode_room_fixture.h"
#include "scenes/vorrel/vorrel_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::RoundState;
using Game::VorrelModeManager;
using Game::VorrelModeWindow;
using vorrel::Vector3;

// Runs whole rounds with several clients in one process and checks what each client ends up with
// on its own side. Each test starts a room, waits for a round state, then steps simulated time
// while reading picks, pieces, blade headings and result windows client by client. Values that
// belong to a client's context are read or set through On, so the same call gives a different
// client's view depending on the index. A pick of 0 stands for no pick yet, which is why tests
// wait for a non-zero one before using it as a piece index. Tests that are not about the knife
// disarm it first, since a stray hit would change who is still standing.
bool Shown(const vorrel::Weak<vorrel::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class VorrelRound : public ModeRoom {
protected:
    void Start(int clients, float latencyMs = 0) { ModeRoom::Start(Game::GameMode::Vorrel, clients, 0.02, latencyMs); }
    VorrelModeManager* Manager(int i) { return ModeRoom::Manager<VorrelModeManager>(i); }
    VorrelModeWindow* Window(int i) { return ModeRoom::Window<VorrelModeWindow>(i); }
    // Read in client i's own context, so during latency two clients can briefly give different
    // answers.
    int Pick(int i) { return On(i, [] { return Game::VorrelMode::DestroyTerrainIndex(); }); }
    bool PieceShown(int i, int piece) { return Manager(i)->terrains[static_cast<size_t>(piece)]->ActiveSelf(); }
    vorrel::Color PieceColor(int i, int piece) { return Manager(i)->terrainMaterials[static_cast<size_t>(piece)]->color; }
    vorrel::GameObject* Knife(int i) {
        return On(i, [] { return vorrel::FindByName("Knife"); });
    }
    /// The blade's heading on client i, in degrees.
    float BladeHeading(int i) {
        // The heading runs from the x axis towards z and lies within -180 to 180, so two headings
        // are compared through AngleGap and not by plain subtraction.
        const Vector3 blade = Knife(i)->transform.Rotation() * Vector3::Right();
        return std::atan2(blade.z, blade.x) * 180 / std::numbers::pi_v<float>;
    }
    /// Runs for `seconds`, recording each client's picks (from `first` on) as it sees them.
    void RecordPicks(std::vector<std::vector<int>>& picks, double seconds, int first = 0) {
        // Clients below `first` keep an empty list, so indices into `picks` still match client
        // numbers.
        picks.resize(static_cast<size_t>(Clients()));
        std::vector<int> last(static_cast<size_t>(Clients()), -1);
        // Seeded with the value already held, so only later changes count: a client holding 3 that
        // then sees 5, 5, 1 records 5, 1.
        for (int i = first; i < Clients(); ++i) last[static_cast<size_t>(i)] = Pick(i);
        RunUntil(
            [&] {
                for (int i = first; i < Clients(); ++i) {
                    const int now = Pick(i);
                    if (now == last[static_cast<size_t>(i)]) continue;
                    last[static_cast<size_t>(i)] = now;
                    picks[static_cast<size_t>(i)].push_back(now);
                }
                // Never satisfied on purpose: the condition is only a hook that runs as time
                // advances, and recording lasts the full `seconds`.
                return false;
            },
            seconds);
    }
    /// The knife turns but takes nobody (it is passed by every player, say).
    void BladeHarmless() {
        // The flag is set on every client's own manager; setting it on one spares only that
        // client, as the pit test does for client 1.
        for (int i = 0; i < Clients(); ++i) Manager(i)->rotateBack = true;
    }
    /// Drops client i into the pit.
    void IntoThePit(int i) { Place(i, {10, -VorrelField::PitDepth, 10}); }
};

// Smallest angle between two headings, from 0 to 180, whichever way round. For 179 and -179 the
// difference is 358, which folds to 2. A turn of more than 180 degrees cannot be told from a
// shorter one.
float AngleGap(float a, float b) {
    float gap = std::fmod(std::abs(a - b), 360.0f);
    return gap > 180 ? 360 - gap : gap;
}

TEST_F(VorrelRound, PicksNeverRepeatAndEveryClientSeesTheSameOnes) {
    Start(3, 20);
    BladeHarmless();
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    std::vector<std::vector<int>> picks;
    RecordPicks(picks, 17);
    const std::vector<int>& master = picks[0];
    ASSERT_GE(master.size(), 4u);
    EXPECT_NE(master.front(), 0) << "the first pick differs from the missing value's 0";
    for (size_t k = 1; k < master.size(); ++k) EXPECT_NE(master[k], master[k - 1]);
    for (int pick : master) {
        EXPECT_GE(pick, 0);
        EXPECT_LT(pick, static_cast<int>(Manager(0)->terrains.size()));
    }
    EXPECT_EQ(picks[1], master);
    EXPECT_EQ(picks[2], master);
}

TEST_F(VorrelRound, APickedPieceFadesDropsAndComesBackWithItsOwnColourOnEveryClient) {
    Start(3, 20);
    BladeHarmless();
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // With latency the clients learn of the pick at different moments; waiting for the last one
    // lets the timings below hold for all three.
    ASSERT_TRUE(RunUntil([&] { return Pick(0) != 0 && Pick(1) != 0 && Pick(2) != 0; }, 6));
    const int piece = Pick(0);
    const vorrel::Color laidOut = Manager(0)->terrainColors[static_cast<size_t>(piece)];
    // A piece that was white anyway could not show whether its own colour or a plain white came
    // back.
    ASSERT_NE(laidOut, vorrel::Color::White());
    // Three moments of the drop are sampled, counted from here: at 0.5 s the piece is partly
    // faded, at 1.1 s fully faded but still there, at 1.3 s gone.
    RunFor(0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PieceShown(i, piece));
        EXPECT_LT(PieceColor(i, piece).a, 1);
        EXPECT_GT(PieceColor(i, piece).a, VorrelModeManager::FadedColor.a);
    }
    RunFor(0.6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PieceShown(i, piece)) << i;
        EXPECT_FLOAT_EQ(PieceColor(i, piece).a, VorrelModeManager::FadedColor.a);
    }
    RunFor(0.2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(PieceShown(i, piece)) << i;
    // The next pick is what brings the old piece back, so each client has to have seen it before
    // the piece is checked.
    ASSERT_TRUE(RunUntil([&] { return Pick(0) != piece && Pick(1) != piece && Pick(2) != piece; }, 4));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PieceShown(i, piece)) << i;
        EXPECT_EQ(PieceColor(i, piece), laidOut) << i;
    }
}

TEST_F(VorrelRound, APickOutsideTheFieldBringsEveryPieceBackAndDropsNone) {
    Start(2);
    BladeHarmless();
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    ASSERT_TRUE(RunUntil([&] { return Pick(1) != 0; }, 6));
    const int piece = Pick(1);
    // Long enough for the fade and the drop to finish, so the first pass below starts with a piece
    // really missing.
    RunFor(1.5);
    ASSERT_FALSE(PieceShown(1, piece));
    for (int outside : {99, -1}) {
        // The master's next pick is a whole interval away.
        Manager(0)->destroyTerrainTimer = 0;
        // Set on the master and checked on client 1, so the value also has to travel. The pass
        // with 99 must restore the dropped piece; the one with -1 starts from a whole field and
        // must leave it whole.
        On(0, [outside] { Game::VorrelMode::SetDestroyTerrainIndex(outside); });
        RunFor(1.5);
        const VorrelModeManager* manager = Manager(1);
        for (size_t k = 0; k < manager->terrains.size(); ++k) {
            EXPECT_TRUE(manager->terrains[k]->ActiveSelf()) << outside << ": piece " << k;
            EXPECT_EQ(manager->terrainMaterials[k]->color, manager->terrainColors[k]) << outside << ": piece " << k;
        }
    }
}

TEST_F(VorrelRound, TheKnifeTurnsOnlyWhileTheRoundRunsAndEveryClientSeesItWithinAStreamInterval) {
    constexpr float kLatencyMs = 30;
    Start(3, kLatencyMs);
    ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
    RunFor(2);
    // Yaw turns against the direction the heading is measured in, hence the minus sign: a start
    // yaw of 30 would read as -30.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(AngleGap(BladeHeading(i), -VorrelField::BladeStartYaw), 0, 0.01f) << i;

    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(0.5);
    const float speed = Knife(0)->Get<Game::RotateObjectAdjust>()->RotationSpeed();
    const double interval = 1.0 / Net(0).SerializationRate();
    // A copy shows what the master sent a moment ago: one interval to blend in, plus the way there.
    const float allowed = speed * static_cast<float>(interval + 2 * kLatencyMs / 1000.0 + 0.02);
    const float startHeading = BladeHeading(0);
    // 150 steps of 0.02 s make the 3 s used below. At 32 degrees a second that is 96 degrees,
    // under the 180 where AngleGap would fold.
    for (int step = 0; step < 150; ++step) {
        Step();
        for (int i = 1; i < 3; ++i) ASSERT_LE(AngleGap(BladeHeading(i), BladeHeading(0)), allowed) << "client " << i;
    }
    EXPECT_NEAR(AngleGap(BladeHeading(0), startHeading), speed * 3, 1);
}

TEST_F(VorrelRound, TheBladeTakesWhoeverStandsInItsWayAndATimelyJumpClearsIt) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(0.3);
    // Which way the blade turns, as client 1 sees it.
    const float before = BladeHeading(1);
    RunFor(0.2);
    const float direction = BladeHeading(1) > before ? 1.0f : -1.0f;
    const float speed = 32;
    // Client 1 a third of a turn ahead of the blade jumps as it comes; client 2, further on, stands.
    auto placeAhead = [&](int i, float degrees) {
        // Both players are placed from client 1's view of the blade with no step in between, so
        // their distances to it start from the same heading.
        const float heading = (BladeHeading(1) + direction * degrees) * std::numbers::pi_v<float> / 180;
        Place(i, {14 * std::cos(heading), 0.05f, 14 * std::sin(heading)});
    };
    placeAhead(1, 40);
    placeAhead(2, 60);
    const double arrival = 40 / speed;
    // The blade needs 40 / 32 = 1.25 s to reach client 1, so the jump comes after 0.905 s, leaving
    // 0.345 s to be in the air when it passes.
    RunFor(arrival - 0.345);
    Jump(1);
    // By then the blade has turned about 93 degrees since the placing, past both the 40 and the
    // 60.
    RunFor(2);
    EXPECT_TRUE(AliveEverywhere(1));
    EXPECT_FALSE(Shown(Window(1)->resultNode));
    EXPECT_TRUE(DeadEverywhere(2));
    EXPECT_TRUE(Shown(Window(2)->failNode));
    EXPECT_TRUE(AliveEverywhere(0));
}

TEST_F(VorrelRound, WhoeverStandsOnAPieceAsItDropsFallsIntoThePitAndIsOut) {
    Start(3);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    // The knife is kept out of the way on client 1, which waits on the first pick.
    Manager(1)->rotateBack = true;
    ASSERT_TRUE(RunUntil([&] { return Pick(1) != 0; }, 6));
    const Vector3 centre = Manager(1)->terrains[static_cast<size_t>(Pick(1))]->transform.Position();
    Place(1, {centre.x, 0.05f, centre.z});
    // The piece is still fading at this point and must carry the player until it drops.
    RunFor(0.5);
    EXPECT_TRUE(AliveEverywhere(1));
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 3));
    // Being below the field shows that the fall was the cause, not the knife.
    EXPECT_LT(Local(1)->transform().Position().y, 0);
    EXPECT_TRUE(Shown(Window(1)->failNode));
}

TEST_F(VorrelRound, AtTheEndTheStandingWinAndTheFallenLose) {
    Start(3);
    BladeHarmless();
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    IntoThePit(1);
    // The death must have reached every client before the clock is cut short, or the round could
    // end with client 1 still counted as standing.
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 3));
    On(0, [] { Game::VorrelMode::SetGameRunningTime(2); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 5));
    RunFor(0.1);
    EXPECT_TRUE(Shown(Window(0)->winNode));
    EXPECT_TRUE(Shown(Window(2)->winNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
    EXPECT_FALSE(Shown(Window(1)->winNode));
}

TEST_F(VorrelRound, TheRoundEndsAsSoonAsNobodyIsLeftStanding) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    IntoThePit(0);
    IntoThePit(1);
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    // Plenty of time left on the clock shows that the round ended for want of players, not by
    // running out.
    EXPECT_GT(On(0, [] { return Game::VorrelMode::GameRunningTime(); }), 50);
    EXPECT_TRUE(Shown(Window(0)->failNode));
    EXPECT_TRUE(Shown(Window(1)->failNode));
}

TEST_F(VorrelRound, WhenTheMasterLeavesTheNextMasterGoesOnPickingAndTurningTheKnife) {
    Start(3, 20);
    BladeHarmless();
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    RunFor(5);
    const int lastPick = Pick(1);
    ASSERT_NE(lastPick, 0);
    Leave(0);
    ASSERT_TRUE(RunUntil([&] { return Net(1).IsMasterClient() || Net(2).IsMasterClient(); }, 2));
    // Either remaining client may take over, so the test asks who did and drives the rest of the
    // round through that one.
    const int master = Net(1).IsMasterClient() ? 1 : 2;
    const float heading = BladeHeading(master);
    RunFor(1);
    // One second at 32 degrees a second, with room for the handover; a knife that stopped would
    // give a gap near 0.
    EXPECT_NEAR(AngleGap(BladeHeading(master), heading), 32, 4);
    std::vector<std::vector<int>> picks;
    RecordPicks(picks, 8, 1);
    ASSERT_GE(picks[1].size(), 2u);
    EXPECT_NE(picks[1].front(), lastPick);
    for (size_t k = 1; k < picks[1].size(); ++k) EXPECT_NE(picks[1][k], picks[1][k - 1]);
    EXPECT_EQ(picks[2], picks[1]);
    // 8 degrees is a quarter of a second of turning, the lag allowed between the master's blade
    // and the copy.
    EXPECT_LE(AngleGap(BladeHeading(1), BladeHeading(2)), 8);

    On(master, [] { Game::VorrelMode::SetGameRunningTime(1); });
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 4, 1));
    RunFor(0.1);
    for (int i = 1; i < 3; ++i) {
        // The knife is harmless but pieces kept dropping, so either player may have fallen by now.
        // The expected window follows from each character's state instead of being fixed.
        const bool standing = Local(i)->characterState() != Game::CharacterState::Dead;
        EXPECT_EQ(Shown(Window(i)->winNode), standing) << i;
        EXPECT_EQ(Shown(Window(i)->failNode), !standing) << i;
    }
}

}  // namespace
}  // namespace Kavo::Scenes::testing
