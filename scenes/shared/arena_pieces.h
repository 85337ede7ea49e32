// Pieces of the arena modes, where players are put into the arena rather than walking in: a
// waiting room whose doors stay shut and the action button a mode's window
// adds beside the jump button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/vector.h"
#include "engine/ui/button.h"
#include "game/ui/hud/mode_window.h"
#include "net/client/net_view.h"

namespace Kavo::Scenes {

/// The attack button of the tag modes' windows.
constexpr const char* kAttackButtonName = "attackBtn";

/// The mode's scene manager on an object of its name, with a network view of the scene view id
/// `viewId` for the requests and calls the manager takes.
template <class Manager>
Manager* AddNetworkedManager(std::string name, int viewId) {
    vorrel::GameObject* object = vorrel::CreateObject(std::move(name));
    object->Add<vorrel::net::NetView>()->SetViewId(viewId);
    return object->Add<Manager>();
}
/// An open floor at height 0 round `centre`, with edges to fall off.
vorrel::GameObject* AddArenaFloor(vorrel::Transform* parent, vorrel::Vector3 centre, float halfWidth, float halfDepth);
/// The waiting room round `centre`, closed on every side.
void BuildClosedWaitingRoom(vorrel::Transform* parent, vorrel::Vector3 centre);
/// A button named `name` on the window, above the jump button, that runs `pressed`.
vorrel::Button* AddActionButton(Kavo::Game::ModeWindow& window, std::string name, std::string label,
                                std::function<void()> pressed);

}  // namespace Kavo::Scenes
