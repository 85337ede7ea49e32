#include "scenes/scene_catalog.h"

#include "scenes/main/main_scene.h"
#include "scenes/move_grid/move_grid_scene.h"
#include "scenes/pinball/pinball_scene.h"
#include "scenes/puppets/puppets_scene.h"
#include "scenes/vorrel/vorrel_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterVorrelScene();
    RegisterMoveGridScene();
    RegisterPinballScene();
}

}  // namespace Kavo::Scenes
