#include "scenes/scene_catalog.h"

#include "scenes/catch_hat/catch_hat_scene.h"
#include "scenes/lightning_bolt/lightning_bolt_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/puppets/puppets_scene.h"
#include "scenes/run_chase/run_chase_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterRunChaseScene();
    RegisterCatchHatScene();
    RegisterLightningBoltScene();
}

}  // namespace Kavo::Scenes
