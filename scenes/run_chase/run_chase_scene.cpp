/*
 * Builds a closed waiting room, a separate arena floor and a HUD with an attack button, and gives
 * the manager its sound source and three clips. Registration must come before the build, which
 * loads those clips by path.
 */
#include "scenes/run_chase/run_chase_scene.h"

#include <memory>
#include <mutex>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "game/core/game_manager.h"
#include "game/modes/run_chase/run_chase_mode_manager.h"
#include "game/modes/run_chase/run_chase_mode_window.h"
#include "scenes/shared/arena_pieces.h"
#include "scenes/shared/level_pieces.h"
#include "scenes/templates/character_templates.h"

namespace Kavo::Scenes {

using Kavo::Game::RunChaseModeManager;
using vorrel::GameObject;

namespace {

// Lengths stored in the two bomb clips; code that times itself by a clip's length follows these
// values.
constexpr float kBombCountDownLength = 8;
constexpr float kBombLength = 1.2f;

void RegisterClips() {
    RegisterLevelClips();
    vorrel::Resources::Register(kBombCountDownClip,
                                std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"BombCountDown", kBombCountDownLength}));
    vorrel::Resources::Register(kBombClip, std::make_shared<vorrel::AudioClip>(vorrel::AudioClip{"Bomb", kBombLength}));
}

}  // namespace

void BuildRunChaseScene(vorrel::ClientContext&) {
    Kavo::Game::GameManager::CreateInScene();
    GameObject* level = vorrel::CreateObject("Level");
    // The id is a constant of the class, so it is the same in each client that builds the scene
    // and does not depend on the order in which objects are created.
    auto* manager = AddNetworkedManager<RunChaseModeManager>("RunChaseModeManager", RunChaseModeManager::ViewId);
    BuildClosedWaitingRoom(&level->transform, manager->waitingRoomCenter);
    AddArenaFloor(&level->transform, RunChaseArena::Centre, RunChaseArena::HalfWidth, RunChaseArena::HalfDepth);

    manager->audioSource = manager->gameObject().Add<vorrel::AudioSource>();
    manager->audioClipGetReady = vorrel::Resources::Load<vorrel::AudioClip>(kGetReadyClip);
    manager->audioClipBombCountDown = vorrel::Resources::Load<vorrel::AudioClip>(kBombCountDownClip);
    manager->audioClipBomb = vorrel::Resources::Load<vorrel::AudioClip>(kBombClip);

    auto* window = BuildHud<Kavo::Game::RunChaseModeWindow>("RunChaseModeWindow");
    // The handler holds a plain pointer to the window, so the window must live as long as the
    // button can be pressed.
    AddActionButton(*window, kAttackButtonName, "Attack", [window] { window->OnAttackPressed(); });
}

void RegisterRunChaseScene() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Templates and clips go in before the scene's name, so a scene that can be found by name
        // also has what it loads.
        RegisterCharacterTemplates();
        RegisterClips();
        vorrel::SceneRegistry::Register(kRunChaseScene, BuildRunChaseScene);
    });
}

}  // namespace Kavo::Scenes
