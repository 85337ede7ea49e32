/*
 * Builds the store page's object tree in code and points the controller's fields at the widgets.
 * Small helpers make the recurring shapes: a placed box, a text, a captioned button and an image
 * mark. AddStoreUI does its work inside one open build, so the controller's fields are filled
 * before its OnCreate binds the buttons. Tiles are not made here; the controller gets a template
 * and creates them on the first visit.
 */
#include "game/ui/store/store_ui_layout.h"

#include <string>

#include "engine/core/context.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/localization/text_keys.h"
#include "game/ui/store/skin_ui_item.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::Transform;
using vorrel::Vector2;

namespace {

GameObject* Box(Transform& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject* object = vorrel::CreateObject(std::move(name), &parent);
    auto* box = object->Add<vorrel::RectBox>();
    box->anchoredPosition = position;
    box->sizeDelta = size;
    return object;
}

// A null key adds no LabelLocal, for texts that code sets itself, such as the coin balance and the
// back arrow.
vorrel::Text* Label(GameObject& object, const char* key, int fontSize = 28) {
    auto* text = object.Add<vorrel::Text>();
    text->fontSize = fontSize;
    text->alignment = vorrel::TextAlign::MiddleCenter;
    if (key) {
        auto* label = object.Add<LabelLocal>();
        label->key = key;
        label->sortLabel = true;
    }
    return text;
}

// The caption is a child box of the button's own size, so image and text sit on separate objects.
// The button is returned; callers reach its object through gameObject().
vorrel::Button* LabelledButton(Transform& parent, std::string name, const char* key, Vector2 position,
                               Vector2 size = {240, 80}) {
    GameObject* object = Box(parent, std::move(name), position, size);
    object->Add<vorrel::Image>();
    GameObject* caption = Box(object->transform, "Text", {}, size);
    Label(*caption, key);
    return object->Add<vorrel::Button>();
}

GameObject* Mark(Transform& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject* mark = Box(parent, std::move(name), position, size);
    mark->Add<vorrel::Image>();
    return mark;
}

// The tile has no skin number yet; the store gives it one through InitSkinInfo. Taking positions
// as offsets from the centre, the unlocked mark fills the upper right corner (x 50 to 90, y 70 to
// 110) and the equipped strip ends on the lower edge (y -110 to -70).
void BuildSkinItem(GameObject& root) {
    auto* box = root.Add<vorrel::RectBox>();
    box->sizeDelta = {180, 220};
    auto* item = root.Add<SkinUIItem>();
    item->bgImage = root.Add<vorrel::Image>();
    item->chooseBtn = root.Add<vorrel::Button>();
    item->skinImage = Mark(root.transform, "skinImage", {0, 10}, {160, 180})->Get<vorrel::Image>();
    item->chooseObj = Mark(root.transform, "chooseObj", {}, {180, 220});
    item->unlockObj = Mark(root.transform, "unlockObj", {70, 90}, {40, 40});
    item->equipObj = Mark(root.transform, "equipObj", {0, -90}, {160, 40});
    Label(*item->equipObj, TextKeys::StoreEquipped, 22);
    // No skin is selected at first; OnSkinChosen shows the frame later.
    item->chooseObj->SetActive(false);
}

}  // namespace

vorrel::ObjectTemplate SkinItemTemplate() { return vorrel::ObjectTemplate("SkinItem", BuildSkinItem); }

StoreUIController* AddStoreUI(Transform& canvas, GameObject& mainNode) {
    auto& world = vorrel::ClientContext::Current()->world;
    world.BeginBuild();
    // The controller stays active while its page is hidden, so its buttons work from the start.
    GameObject* root = Box(canvas, "StoreUIController", {}, {1920, 1080});
    auto* store = root->Add<StoreUIController>();
    GameObject* storeNode = Box(root->transform, "storeNode", {}, {1920, 1080});
    store->mainNode = &mainNode;
    store->storeNode = storeNode;
    // A child of the main page, so it disappears together with that page when the store opens.
    store->enterStoreBtn = LabelledButton(mainNode.transform, "enterStoreBtn", TextKeys::HomeStore, {-820, -400});

    Label(*Box(storeNode->transform, "Title", {-300, 480}, {600, 80}), TextKeys::StoreTitle, 40);
    store->backMainBtn = LabelledButton(storeNode->transform, "backMainBtn", nullptr, {-880, 480}, {100, 80});
    // The null key above left the caption without a LabelLocal, so this text is not tied to a
    // localization key.
    store->backMainBtn->gameObject().GetInChildren<vorrel::Text>()->SetText("<");
    // The tile area is 1200 wide around -300, so it covers x -900 to 300 and leaves the rest to
    // the right-hand column.
    store->skinItemNode = &Box(storeNode->transform, "skinItemNode", {-300, -40}, {1200, 900})->transform;
    store->skinItemObj = SkinItemTemplate();

    // The right-hand column spans the page, so that equal offsets at both corners shift it sideways.
    GameObject* right = Box(storeNode->transform, "storeRightNode", {}, {0, 0});
    store->storeRightNode = right->Get<vorrel::RectBox>();
    // With the anchors at opposite corners the size {0, 0} set above means exactly as large as the
    // page.
    store->storeRightNode->anchorMin = {0, 0};
    store->storeRightNode->anchorMax = {1, 1};
    // A 440 wide button around 660 covers x 440 to 880: clear of the tiles, which end at 300, and
    // inside the page edge at 960.
    constexpr float column = 660;
    GameObject* coins = Box(right->transform, "coinText", {column, 440}, {400, 70});
    store->coinText = Label(*coins, nullptr, 36);
    // Equip and unlock share one place, because OnChooseSkin shows at most one of them.
    store->equipBtn = LabelledButton(right->transform, "equipBtn", TextKeys::StoreEquip, {column, -260});
    store->unlockBtn = LabelledButton(right->transform, "unlockBtn", TextKeys::StoreUnlock, {column, -260});
    store->rewardBtn = LabelledButton(right->transform, "rewardBtn", TextKeys::StoreWatchVideo, {column, -400},
                                      {440, 90});
    // A second button for the same video, above the middle; both are bound to ShowRewardedVideo.
    store->rewardBtn_1 = LabelledButton(right->transform, "rewardBtn_1", TextKeys::StoreWatchVideo, {column, 340},
                                        {440, 90});

    GameObject* panel = Box(storeNode->transform, "videoSuccessObj", {}, {800, 500});
    panel->Add<vorrel::Image>();
    Label(*Box(panel->transform, "Title", {0, 150}, {700, 80}), TextKeys::StoreRewardTitle, 40);
    Label(*Box(panel->transform, "Text", {0, 30}, {700, 80}), TextKeys::StoreRewardText);
    store->closeRewardBtn = LabelledButton(panel->transform, "closeRewardBtn", TextKeys::StoreRewardCollect, {0, -150});
    store->videoSuccessObj = panel;
    // The panel has to start hidden: CloseReward takes a visible panel as a reward still to be
    // paid.
    panel->SetActive(false);
    storeNode->SetActive(false);
    // Closed last, once the fields are set and both the panel and the page are hidden.
    world.EndBuild();
    return store;
}

}  // namespace Kavo::Game
