// The game manager and the round lifecycle meet the character: a mode starts with an empty
// character list, and the lifecycle's player is the game manager's local character.
#include "character_fixture.h"
#include "game/core/game_manager.h"
#include "game/core/round_lifecycle.h"

namespace Kavo::Scenes::testing {
namespace {

using Kavo::Game::GameManager;
using Kavo::Game::GameMode;

class CharacterLifecycleTest : public CharacterScenario {};

TEST_F(CharacterLifecycleTest, AModeStartKeepsTheCharactersAlreadyThereAndTheLifecycleRecordsItsOwn) {
    StartRoom(2);
    SpawnCharacter(1);  // arrived while the scene loaded, before the mode starts
    On(0, [&] {
        GameManager::Instance->Initinalize(GameMode::Parkour);
        ASSERT_EQ(Character::Characters->size(), 1u);
        EXPECT_EQ(Character::Characters->front(), CopyOf(0, 1));
        // Its first frame starts the mode again and creates the local player.
        vorrel::CreateObject("ParkourModeManager")->Add<Kavo::Game::RoundLifecycle>(GameMode::Parkour);
    });
    ASSERT_TRUE(RunUntil([&] { return CopyOf(1, 0) != nullptr; }));
    Character* local = On(0, [] { return GameManager::Instance->localCharacter; });
    EXPECT_EQ(local, CopyOf(0, 0));
    EXPECT_TRUE(local->IsMine());
    EXPECT_EQ(On(0, [] { return Character::Characters->size(); }), 2u);
}

}  // namespace
}  // namespace Kavo::Scenes::testing
