/*
 * Switches the home screen's skin models so that at most one is visible. SkinInit takes the number
 * from the player's stored data, ChooseSkin from its caller, and both end in Show.
 */
#include "game/ui/home/player_show_ui_controller.h"

#include "engine/log/log.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

vorrel::ContextStatic<PlayerShowUIController*> PlayerShowUIController::mInstance;

void PlayerShowUIController::OnCreate() { mInstance = this; }

void PlayerShowUIController::OnDestroy() {
    // A controller that has already been replaced leaves its successor's entry alone.
    if (mInstance == this) mInstance = nullptr;
}

void PlayerShowUIController::SkinInit() {
    skinIndex = MGUserDataController::GetEquipedSkinID();
    vorrel::LogError("@@@__skinIndex__" + std::to_string(skinIndex));
    Show(skinIndex);
}

void PlayerShowUIController::ChooseSkin(int chooseSkinIndex) {
    skinIndex = chooseSkinIndex;
    Show(skinIndex);
}

void PlayerShowUIController::Show(int skinNumber) {
    // Hiding comes before the range check, so a bad number cannot leave the previous model on
    // screen.
    for (const auto& skin : skins)
        if (skin) skin->SetActive(false);
    // The stored number comes from a file: one without a model shows none rather than failing.
    if (skinNumber < 1 || skinNumber > static_cast<int>(skins.size())) return;
    if (const auto& skin = skins[static_cast<size_t>(skinNumber - 1)]) skin->SetActive(true);
}

}  // namespace Kavo::Game
