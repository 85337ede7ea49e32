#include "puppets_fixture.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/ui/hud/mode_window_layout.h"

namespace Kavo::Scenes::testing {

Game::PuppetsModeManager* PuppetsRoom::Manager(int i) {
    return On(i, [] { return *Game::PuppetsModeManager::Instance; });
}

Game::PuppetsModeWindow* PuppetsRoom::Window(int i) {
    return On(i, [] { return *Game::PuppetsModeWindow::mInstance; });
}

bool PuppetsRoom::RunUntilPhase(int i, Game::JudgeState phase, double seconds) {
    return RunUntil([&] { return PhaseOf(i) == phase; }, seconds);
}

void PuppetsRoom::Stick(int i, float vertical) {
    On(i, [vertical] { vorrel::Input::Current().SetAxis("Vertical", vertical); });
}

void PuppetsRoom::Jump(int i) {
    On(i, [] {
        vorrel::GameObject* button = vorrel::FindByName(Game::kJumpButtonName);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Get<vorrel::Button>()->Click());
    });
}

void PuppetsRoom::Place(int i, vorrel::Vector3 position) {
    Game::Character* character = Local(i);
    On(i, [&] { character->transform().SetPosition(position); });
}

}  // namespace Kavo::Scenes::testing
