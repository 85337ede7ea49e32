// What the three races over a course share, through whole clients: a client whose player has no
// character (it was removed) goes through every step of the round without acting for it.
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_manager.h"
#include "mode_room_fixture.h"

namespace Kavo::Scenes::testing {
namespace {

using Game::RoundState;

struct Race {
    Game::GameMode mode;
    const char* name;
    /// A place where a player is out of the race at once.
    vorrel::Vector3 out;
};

class CourseRulesTest : public ModeRoom, public ::testing::WithParamInterface<Race> {};

TEST_P(CourseRulesTest, AClientWithoutItsCharacterGoesThroughTheRoundWithoutActingForIt) {
    Start(GetParam().mode, 2);
    On(1, [&] {
        Game::Character* own = Game::GameManager::Instance->localCharacter;
        Game::GameManager::Instance->localCharacter = nullptr;
        Net(1).Destroy(&own->gameObject());
    });
    ASSERT_TRUE(RunUntil([&] { return On(0, [] { return Game::Character::Characters->size(); }) == 1u; }, 2));
    ASSERT_TRUE(RunUntilState(RoundState::RoundRunning));
    Place(0, GetParam().out);
    ASSERT_TRUE(RunUntil([&] { return DeadEverywhere(0); }, 5));
    ASSERT_TRUE(RunUntilState(RoundState::RoundOver, 3));
    RunFor(0.5);
    EXPECT_TRUE(ShowsResult(0, false));
    EXPECT_FALSE(Window(1)->ResultShown());
}

INSTANTIATE_TEST_SUITE_P(Races, CourseRulesTest,
                         ::testing::Values(Race{Game::GameMode::GlassBridge, "glassbridge", {20, 5, 0}},
                                           Race{Game::GameMode::Parkour, "parkour", {0, -5, 100}},
                                           Race{Game::GameMode::Escape, "escape", {-7, -3, -40}}),
                         [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kavo::Scenes::testing
