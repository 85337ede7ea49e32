#include "scenes/scene_catalog.h"

#include "scenes/escape/escape_scene.h"
#include "scenes/glass_bridge/glass_bridge_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/parkour/parkour_scene.h"
#include "scenes/puppets/puppets_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterGlassBridgeScene();
    RegisterParkourScene();
    RegisterEscapeScene();
}

}  // namespace Kavo::Scenes
