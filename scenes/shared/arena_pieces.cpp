/*
 * Builds arena parts by filling in fixed sizes and positions and passing them on to the shared
 * level pieces and the window's button helper.
 */
#include "scenes/shared/arena_pieces.h"

#include <memory>

#include "engine/audio/audio.h"
#include "engine/resources/resources.h"
#include "game/ui/hud/mode_window_layout.h"
#include "scenes/shared/level_pieces.h"

namespace Kavo::Scenes {

namespace {
constexpr float kWaitingRoomHalfSize = 13;
constexpr float kDoorHalfWidth = 4;
const vorrel::Vector2 kActionButtonPosition{760, -160};
}  // namespace

// The block is one unit thick and centred half a unit down, so its top lies at centre.y. Half
// sizes of 17 and 13 give a floor of 34 by 26.
vorrel::GameObject* AddArenaFloor(vorrel::Transform* parent, vorrel::Vector3 centre, float halfWidth, float halfDepth) {
    return AddBlock(parent, "Arena", centre + vorrel::Vector3(0, -0.5f, 0), {halfWidth * 2, 1, halfDepth * 2});
}

// The front wall stands 13 from the centre, as the other walls do. The two door pointers are
// dropped, so the caller is given nothing to open them with.
void BuildClosedWaitingRoom(vorrel::Transform* parent, vorrel::Vector3 centre) {
    BuildWaitingRoom(parent, centre, kWaitingRoomHalfSize, centre.z + kWaitingRoomHalfSize, kDoorHalfWidth);
}

vorrel::Button* AddActionButton(Kavo::Game::ModeWindow& window, std::string name, std::string label,
                                std::function<void()> pressed) {
    vorrel::Button* button =
        Kavo::Game::AddButton(window.gameNode->transform, std::move(name), std::move(label), kActionButtonPosition);
    button->onClick.Add(std::move(pressed));
    return button;
}

}  // namespace Kavo::Scenes
