/*
 * Fills a chat row from the live controller's message list. With no live controller, or an index
 * outside the list, the row keeps its current message.
 */
#include "game/network/chat_ui_message_item.h"

#include "engine/ui/layout.h"
#include "game/network/chat_ui_controller.h"

namespace Kavo::Game {

vorrel::RectBox* ChatMessageUIItem::RectTransform() {
    if (!rectTransform) rectTransform = Get<vorrel::RectBox>();
    return rectTransform;
}

void ChatMessageUIItem::ScrollCellIndex(int idx) {
    if (!ChatUIController::Instance) return;
    const std::vector<ChatMessageArgs>& messages = (*ChatUIController::Instance)->chatMessageArgs;
    if (idx < 0 || idx >= static_cast<int>(messages.size())) return;
    nowMsg = messages[static_cast<size_t>(idx)];
    if (msg) msg->SetText(nowMsg.nickname + ": " + nowMsg.msgInfo);
    // Laid out after the text is set, so that the row's size follows the new message.
    if (vorrel::RectBox* box = RectTransform()) vorrel::RebuildLayout(*box);
}

}  // namespace Kavo::Game
