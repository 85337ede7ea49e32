#include "puppets_fixture.h"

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

}  // namespace Kavo::Scenes::testing
