#include "game/core/knockout_mode_manager.h"

namespace Kavo::Game {

vorrel::ContextStatic<KnockoutModeManager*> KnockoutModeManager::Instance;

void KnockoutModeManager::OnCreate() { Instance = this; }

void KnockoutModeManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace Kavo::Game
