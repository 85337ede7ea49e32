// One row of the chat list: "nickname: text", as tall as the wrapped text needs.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"
#include "game/network/chat_message_args.h"

namespace Kavo::Game {

class ChatMessageUIItem : public vorrel::Component {
public:
    vorrel::Text* msg = nullptr;
    /// The message the row shows.
    ChatMessageArgs nowMsg;

    /// The scroll list binds the row to entry `idx` of the chat list.
    void ScrollCellIndex(int idx);

private:
    vorrel::RectBox* RectTransform();

    vorrel::RectBox* rectTransform = nullptr;
};

}  // namespace Kavo::Game
