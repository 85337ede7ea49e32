/*
 * Registers a builder for the hat-chasing scene: a closed waiting room, an open arena floor, a
 * networked manager with its sounds, and a HUD with one action button. Registration runs once per
 * process and puts the character templates and level clips in place before the scene itself. The
 * builder creates the manager before the waiting room, because the room is centred on a point read
 * from the manager.
 */
#include "scenes/catch_hat/catch_hat_scene.h"

#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/catch_hat/catch_hat_mode_manager.h"
#include "game/modes/catch_hat/catch_hat_mode_window.h"
#include "scenes/shared/arena_pieces.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::CatchHatModeManager;

void BuildCatchHatScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    vorrel::GameObject* level = vorrel::CreateObject("Level");
    auto* manager = AddNetworkedManager<CatchHatModeManager>("CatchHatModeManager", CatchHatModeManager::ViewId);
    BuildClosedWaitingRoom(&level->transform, manager->waitingRoomCenter);
    AddArenaFloor(&level->transform, CatchHatArena::Centre, CatchHatArena::HalfWidth, CatchHatArena::HalfDepth);

    manager->audioSource = manager->gameObject().Add<vorrel::AudioSource>();
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);

    auto* window = BuildHud<Kavo::Game::CatchHatModeWindow>("CatchHatModeWindow");
    // The handler keeps a plain pointer to the window, so the window must live as long as the
    // button can be pressed.
    AddActionButton(*window, kAttackButtonName, "Steal", [window] { window->OnAttackPressed(); });
}

void RegisterCatchHatScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCharacterTemplates();
        RegisterLevelClips();
        vorrel::SceneRegistry::Register(kCatchHatScene, BuildCatchHatScene);
    });
}

}  // namespace Kavo::Scenes
