// The chat of a mode scene's HUD: the list of the last messages of the room, oldest first, shown
// through a recycling scroll list, and the field where the player types. A message typed here goes
// to every client of the room through the game manager, this one included, and comes back as
// eGameEvent_ReceiveNewChatMsg like everybody else's.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/context_static.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_list.h"
#include "game/network/chat_message_args.h"

namespace Kavo::Game {

class ChatUIController : public vorrel::Component {
public:
    static vorrel::ContextStatic<ChatUIController*> Instance;

    /// The messages shown, oldest first.
    std::vector<ChatMessageArgs> chatMessageArgs;
    /// The list keeps at most this many messages.
    int messageMaxCount = 20;
    vorrel::InputField* putMessageInput = nullptr;
    vorrel::ScrollList* scrollRect = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    /// Empties the list.
    void ClearMessage();
    /// Appends a message that arrived, dropping the oldest when the list is full.
    void ReceiveNewChatMsg(ChatMessageArgs newMessage);
    /// Sends the typed text as the local player's message and empties the field.
    void SubmitMessage();

private:
    void ShowList();

    vorrel::Weak<vorrel::InputField> boundInput;
    int endEditListener = 0;
};

}  // namespace Kavo::Game
