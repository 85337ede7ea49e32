/*
 * Keeps a store tile in step with the selection and the player data through events, so tiles need
 * no references to each other. A tap broadcasts the tile's skin number; the tiles listening, the
 * tapped one included, compare it with their own to decide whether they are selected. InitSkinInfo
 * has to set the number before those comparisons mean anything.
 */
#include "game/ui/store/skin_ui_item.h"

#include <string>

#include "engine/resources/resources.h"
#include "game/common/event_center.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

namespace {

constexpr EGameEvent kChooseSkin = EGameEvent::eGameEvent_ChooseSkinUIItem;
constexpr EGameEvent kUpdateSkins = EGameEvent::eGameEvent_UpdateSkinUIItem;

std::shared_ptr<const vorrel::Sprite> LoadSprite(const std::string& path) {
    return vorrel::Resources::Load<vorrel::Sprite>(path);
}

}  // namespace

void SkinUIItem::OnCreate() {
    // The button may be destroyed before the tile; OnDestroy then gets null from the weak
    // reference and skips the removal.
    boundButton = chooseBtn;
    if (chooseBtn) clickListener = chooseBtn->onClick.Add([this] { Choose(); });
    EventCenter::AddListener(kChooseSkin, Callback<int>(this, &SkinUIItem::OnSkinChosen));
    EventCenter::AddListener(kUpdateSkins, Callback<>(this, &SkinUIItem::UpdateItemInfo));
}

void SkinUIItem::OnDestroy() {
    EventCenter::RemoveListenerIfListed(kChooseSkin, Callback<int>(this, &SkinUIItem::OnSkinChosen));
    EventCenter::RemoveListenerIfListed(kUpdateSkins, Callback<>(this, &SkinUIItem::UpdateItemInfo));
    if (vorrel::Button* button = boundButton.Get()) button->onClick.Remove(clickListener);
}

void SkinUIItem::InitSkinInfo(int setIndex) {
    skinIndex = setIndex;
    UpdateItemInfo();
    if (skinImage) skinImage->sprite = LoadSprite(SkinSpritePrefix + std::to_string(skinIndex));
}

void SkinUIItem::UpdateItemInfo() {
    if (unlockObj) unlockObj->SetActive(MGUserDataController::SkinUnlock(skinIndex));
    // Runs again on the update event, so the tile of the formerly equipped skin drops its mark
    // too.
    if (equipObj) equipObj->SetActive(MGUserDataController::GetEquipedSkinID() == skinIndex);
}

void SkinUIItem::OnSkinChosen(int chosen) {
    const bool selected = chosen == skinIndex;
    if (chooseObj) chooseObj->SetActive(selected);
    if (bgImage) bgImage->sprite = LoadSprite(selected ? SelectedBackground : NormalBackground);
}

void SkinUIItem::Choose() { EventCenter::Broadcast(kChooseSkin, skinIndex); }

}  // namespace Kavo::Game
