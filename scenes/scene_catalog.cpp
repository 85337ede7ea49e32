#include "scenes/scene_catalog.h"

#include "scenes/change_body/change_body_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"
#include "scenes/tug_of_war/tug_of_war_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterTugofWarScene();
    RegisterChangeBodyScene();
}

}  // namespace Kavo::Scenes
