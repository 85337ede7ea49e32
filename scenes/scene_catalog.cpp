/*
 * Makes the scenes known by calling one registration function per scene; no scene is built here. A
 * registration such as RegisterTugofWarScene hands the scene registry a builder under the scene's
 * name and registers the templates and clips which that builder will load, so this call has to
 * come before a scene is opened by name.
 */
#include "scenes/scene_catalog.h"

#include "scenes/catch_hat/catch_hat_scene.h"
#include "scenes/change_body/change_body_scene.h"
#include "scenes/escape/escape_scene.h"
#include "scenes/glass_bridge/glass_bridge_scene.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"
#include "scenes/lightning_bolt/lightning_bolt_scene.h"
#include "scenes/main/main_scene.h"
#include "scenes/move_grid/move_grid_scene.h"
#include "scenes/parkour/parkour_scene.h"
#include "scenes/pinball/pinball_scene.h"
#include "scenes/puppets/puppets_scene.h"
#include "scenes/run_chase/run_chase_scene.h"
#include "scenes/tug_of_war/tug_of_war_scene.h"
#include "scenes/vorrel/vorrel_scene.h"

namespace Kavo::Scenes {

void RegisterScenes() {
    RegisterMainScene();
    RegisterPuppetsScene();
    RegisterParkourScene();
    RegisterTugofWarScene();
    RegisterPinballScene();
    RegisterGlassBridgeScene();
    RegisterVorrelScene();
    RegisterRunChaseScene();
    RegisterMoveGridScene();
    RegisterEscapeScene();
    RegisterCatchHatScene();
    RegisterChangeBodyScene();
    RegisterLightningBoltScene();
    RegisterHideAndSeekScene();
}

}  // namespace Kavo::Scenes
