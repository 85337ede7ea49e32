// The widgets of the skin store, laid out in one call by the home scene's builder. Objects are
// named after the store's fields ("equipBtn", "videoSuccessObj", ...) so that tests and bots find
// them; tiles are "SkinItem" children of "skinItemNode".
#pragma once

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "game/ui/store/store_ui_controller.h"

namespace Kavo::Game {

/// The tile template: a button with its background, the skin picture, and the selection frame
/// and unlocked and equipped marks as children.
vorrel::ObjectTemplate SkinItemTemplate();

/// Builds the store page under `canvas` (hidden) and its enter button under `mainNode`, the home
/// page, and returns the store.
StoreUIController* AddStoreUI(vorrel::Transform& canvas, vorrel::GameObject& mainNode);

}  // namespace Kavo::Game
