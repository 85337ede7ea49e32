/*
 * Registers, once, a builder that puts the tournament manager on the root object and hangs a
 * banner with a localized title under it.
 */
#include "scenes/templates/knockout_template.h"

#include <mutex>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/core/knockout_mode_manager.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/localization/text_keys.h"

namespace Kavo::Scenes {

using Kavo::Game::KnockoutModeManager;

namespace {

void BuildKnockoutManager(vorrel::GameObject& root) {
    auto* manager = root.Add<KnockoutModeManager>();
    // The banner covers the play view while the next round loads.
    vorrel::GameObject* banner = vorrel::CreateObject("NextRoundUINode", &root.transform);
    // The banner has a canvas of its own and is a child of the manager, so it does not depend on a
    // scene's HUD.
    banner->Add<vorrel::Canvas>();
    // Black at 0.8 alpha darkens what lies behind but lets a fifth of it show through.
    banner->Add<vorrel::Image>()->color = vorrel::Color{0, 0, 0, 0.8f};
    vorrel::GameObject* title = vorrel::CreateObject("Title", &banner->transform);
    auto* box = title->Add<vorrel::RectBox>();
    box->sizeDelta = {1200, 160};
    auto* text = title->Add<vorrel::Text>();
    text->fontSize = 64;
    text->alignment = vorrel::TextAlign::MiddleCenter;
    title->Add<Kavo::Game::LabelLocal>()->key = Kavo::Game::TextKeys::KnockoutNextRound;
    // Hidden once its parts are in place. The manager is given the pointer, so it can show the
    // banner without searching for an inactive object.
    banner->SetActive(false);
    manager->nextRoundUINode = banner;
}

}  // namespace

void RegisterKnockoutTemplate() {
    static std::once_flag once;
    std::call_once(once, [] { vorrel::Resources::RegisterTemplate(KnockoutModeManager::ResourcePath, BuildKnockoutManager); });
}

}  // namespace Kavo::Scenes
