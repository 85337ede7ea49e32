/*
 * Runs one brain per frame, chosen by scene; with no mode brain the bot does nothing outside the
 * home scene.
 */
#include "bots/player_brain.h"

#include "bots/bot.h"
#include "scenes/main/main_scene.h"

namespace vorrel::bots {

void PlayerBrain::Think(Bot& bot) {
    if (bot.Client().scenes.ActiveScene() == Kavo::Scenes::kMainScene)
        home->Think(bot);
    else if (mode)
        mode->Think(bot);
}

}  // namespace vorrel::bots
