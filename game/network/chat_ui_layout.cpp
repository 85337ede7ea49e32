/*
 * Builds the chat panel in code under the HUD canvas: a scroll list on top, with the input field
 * and send button side by side below it. AddChatUI creates the controller first, then hands it the
 * list and field as they are made. Rows are not built here; the list creates them on demand from
 * ChatMessageItemTemplate. Callbacks hold weak references, so one that outlives its target does
 * nothing.
 */
#include "game/network/chat_ui_layout.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/network/chat_ui_message_item.h"
#include "game/ui/localization/label_local.h"
#include "game/ui/localization/text_keys.h"

namespace Kavo::Game {

using vorrel::GameObject;
using vorrel::Vector2;

namespace {

constexpr float kWidth = 520;
constexpr float kRowHeight = 36;
constexpr float kListHeight = 288;
constexpr float kFieldHeight = 56;
constexpr int kFontSize = 22;

/// A box anchored at the upper-left corner of its parent.
GameObject* Box(vorrel::Transform& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject* object = vorrel::CreateObject(std::move(name), &parent);
    auto* box = object->Add<vorrel::RectBox>();
    // Anchor and pivot share the upper-left corner, so x grows to the right and a negative y moves
    // the box down.
    box->anchorMin = box->anchorMax = {0, 1};
    box->pivot = {0, 1};
    box->anchoredPosition = position;
    box->sizeDelta = size;
    return object;
}

vorrel::Text* LocalText(GameObject& object, const char* key) {
    auto* text = object.Add<vorrel::Text>();
    text->fontSize = kFontSize;
    object.Add<LabelLocal>()->key = key;
    return text;
}

void BuildMessageItem(GameObject& root) {
    auto* box = root.Add<vorrel::RectBox>();
    box->anchorMin = box->anchorMax = {0, 1};
    box->pivot = {0, 1};
    box->sizeDelta = {kWidth, kRowHeight};
    root.Add<vorrel::FitHeightToText>();
    auto* text = root.Add<vorrel::Text>();
    text->fontSize = kFontSize;
    // The row component gets its text pointer here, so that ScrollCellIndex has a label to write
    // to.
    root.Add<ChatMessageUIItem>()->msg = text;
}

}  // namespace

vorrel::ObjectTemplate ChatMessageItemTemplate() {
    return vorrel::ObjectTemplate("ChatMessageUIItem", BuildMessageItem);
}

ChatUIController* AddChatUI(vorrel::Transform& hudCanvas) {
    auto& world = vorrel::ClientContext::Current()->world;
    // ChatUIController::OnCreate reads scrollRect and putMessageInput, so both are assigned before
    // EndBuild closes this bracket.
    world.BeginBuild();
    // The height is the list plus the field, 288 + 56 = 344, which the children fill exactly.
    GameObject* root = Box(hudCanvas, "ChatUIController", {24, -160}, {kWidth, kListHeight + kFieldHeight});
    auto* chat = root->Add<ChatUIController>();

    GameObject* list = Box(root->transform, "scrollRect", {}, {kWidth, kListHeight});
    list->Add<vorrel::Image>()->color = {0, 0, 0, 0.3f};
    chat->scrollRect = list->Add<vorrel::ScrollList>();
    chat->scrollRect->itemHeight = kRowHeight;
    chat->scrollRect->viewportHeight = kListHeight;
    // The row template is captured by value and so lives as long as the callback. If the list
    // object is gone, no row is made and null is returned.
    chat->scrollRect->createView = [content = vorrel::Weak<GameObject>(list), row = ChatMessageItemTemplate()] {
        return content ? row.Instantiate(&content->transform) : nullptr;
    };

    // The field is 520 - 120 = 400 wide, and the button starts at 520 - 110 = 410, leaving a gap
    // of 10. Changing one of these numbers means adjusting the other.
    GameObject* field = Box(root->transform, "putMessageInput", {0, -kListHeight}, {kWidth - 120, kFieldHeight});
    field->Add<vorrel::Text>()->fontSize = kFontSize;
    chat->putMessageInput = field->Add<vorrel::InputField>();
    GameObject* placeholder = Box(field->transform, "Placeholder", {}, {kWidth - 120, kFieldHeight});
    LocalText(*placeholder, TextKeys::ChatPlaceholder);
    // The hint shows only while the field is empty, as it is a separate object drawn over the same
    // area.
    chat->putMessageInput->onValueChanged.Add([hint = vorrel::Weak<GameObject>(placeholder)](const std::string& text) {
        if (hint) hint->SetActive(text.empty());
    });

    GameObject* send = Box(root->transform, "sendBtn", {kWidth - 110, -kListHeight}, {110, kFieldHeight});
    send->Add<vorrel::Image>();
    LocalText(*send, TextKeys::ChatSend);
    // The button submits through the field instead of calling the controller, so it needs no
    // reference to the controller.
    send->Add<vorrel::Button>()->onClick.Add(
        [input = vorrel::Weak<vorrel::InputField>(chat->putMessageInput)] {
            if (input) input->Submit();
        });
    world.EndBuild();
    return chat;
}

}  // namespace Kavo::Game
