#include "scenes/scene_catalog.h"

#include "scenes/hide_and_seek/hide_and_seek_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterHideAndSeekScene();
}

}  // namespace Kavo::Scenes
