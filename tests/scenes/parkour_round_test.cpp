// Parkour rounds of a few clients: the entry zones, the start positions, falls and finishes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/modes/parkour/parkour_mode_manager.h"
#include "mode_room_fixture.h"
#include "scenes/parkour/parkour_scene.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::CharacterState;
using Game::RoundState;

class ParkourRound : public ModeRoom {
protected:
    void Start(int clients, const vorrel::net::Properties& roomValues = {}) {
        ModeRoom::Start(Game::GameMode::Parkour, clients, 0.05, 0, roomValues);
    }
    Game::ParkourModeManager* Manager(int i) { return On(i, [] { return *Game::ParkourModeManager::Instance; }); }
    bool OnCourse(int i) { return Local(i)->transform().Position().z > ParkourCourse::Pieces().front().zMin; }
    /// Walks client i's character into the left entry zone.
    void EnterZone(int i) { Place(i, {-ParkourCourse::EntryZoneX, 0.2f, ParkourCourse::EntryZoneZ}); }
    /// The start position client i's character stands nearest to, after it checked that it stands
    /// within the spread of one.
    int StartPositionOf(int i) {
        const vorrel::Vector3 at = Local(i)->transform().Position();
        const auto& starts = Manager(i)->arenaStartPositions;
        int nearest = -1;
        float best = 0;
        for (size_t s = 0; s < starts.size(); ++s) {
            const float distance = std::fabs(starts[s]->Position().x - at.x);
            if (nearest < 0 || distance < best) nearest = static_cast<int>(s), best = distance;
        }
        EXPECT_LE(best, 2.01f);
        EXPECT_NEAR(at.z, ParkourCourse::StartPositionsZ, 0.5f);
        return nearest;
    }
};

TEST_F(ParkourRound, PlayersThroughOneZoneLandAtDifferentStartPositionsWithOrWithoutTheRoomsNumber) {
    // A room of its own holds "w"; a tournament's rooms have none.
    for (const vorrel::net::Properties& values : {vorrel::net::Properties{{"w", 7}}, vorrel::net::Properties{}}) {
        SCOPED_TRACE(values.empty() ? "without w" : "with w");
        Start(3, values);
        ASSERT_TRUE(RunUntilState(RoundState::RoundStartCountdown));
        for (int i = 0; i < Clients(); ++i) EnterZone(i);
        ASSERT_TRUE(RunUntil([&] { return OnCourse(0) && OnCourse(1) && OnCourse(2); }, 2));
        std::set<int> taken;
        for (int i = 0; i < Clients(); ++i) taken.insert(StartPositionOf(i));
        EXPECT_EQ(taken.size(), 3u);
        EXPECT_TRUE(Manager(0)->startLine->ActiveSelf()) << "the start line holds them back";
        TearDown();
    }
}

TEST_F(ParkourRound, AnEntrantWhileTheRoundRunsFindsTheStartLineGone) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    EnterZone(1);
    ASSERT_TRUE(RunUntil([&] { return OnCourse(1); }, 2));
    RunFor(0.5);
    EXPECT_FALSE(Manager(1)->startLine->ActiveSelf());
}

TEST_F(ParkourRound, AFinisherWhoFallsKeepsTheWinAndTheRoundEndsOnceNobodyIsStillRacing) {
    Start(2);
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Place(0, {0, 0.2f, ParkourCourse::FinishLineZ - 1.5f});
    Stick(0, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return PassedEverywhere(0); }, 3));
    Stick(0, 0, 0);
    // Over the line, then off the course into the zone below: still through, never fallen.
    Place(0, {20, 1, ParkourCourse::FinishLineZ});
    RunFor(2);
    EXPECT_LT(Local(0)->transform().Position().y, ParkourCourse::FallZoneTop);
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);
    EXPECT_FALSE(Window(0)->ResultShown());

    // The other player falls in: out everywhere, and nobody is racing any more.
    Place(1, {-20, 1, 100});
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(1); }, 3));
    EXPECT_TRUE(ShowsResult(1, false));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    EXPECT_TRUE(ShowsResult(0, true));
    EXPECT_NE(Local(0)->characterState(), CharacterState::Dead);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
