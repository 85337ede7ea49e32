/*
 * Links the game's chat event, the message list and the input field. OnCreate registers the
 * listeners and tells the scroll list how to fill a row; OnDestroy undoes the registrations.
 * SubmitMessage only hands the text to the game manager and adds nothing to the list itself, so
 * rows come solely from ReceiveNewChatMsg.
 */
#include "game/network/chat_ui_controller.h"

#include "game/character/character.h"
#include "game/common/event_center.h"
#include "game/core/game_manager.h"
#include "game/network/chat_ui_message_item.h"
#include "game/ui/player_data/mg_user_data_controller.h"

namespace Kavo::Game {

using Kavolune::Client::Game::Common::Callback;
using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

namespace {
constexpr EGameEvent kReceiveNewChatMsg = EGameEvent::eGameEvent_ReceiveNewChatMsg;
}

vorrel::ContextStatic<ChatUIController*> ChatUIController::Instance;

void ChatUIController::OnCreate() {
    Instance = this;
    EventCenter::AddListener(kReceiveNewChatMsg, Callback<ChatMessageArgs>(this, &ChatUIController::ReceiveNewChatMsg));
    if (scrollRect)
        scrollRect->bindView = [](vorrel::GameObject& view, int index) {
            if (auto* item = view.Get<ChatMessageUIItem>()) item->ScrollCellIndex(index);
        };
    // Remembers the field that receives the listener, so OnDestroy removes it from that same field
    // even if putMessageInput has been reassigned, and skips it if the field is gone.
    boundInput = putMessageInput;
    if (putMessageInput) endEditListener = putMessageInput->onEndEdit.Add([this](const std::string&) { SubmitMessage(); });
}

void ChatUIController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    EventCenter::RemoveListenerIfListed(kReceiveNewChatMsg,
                                        Callback<ChatMessageArgs>(this, &ChatUIController::ReceiveNewChatMsg));
    if (vorrel::InputField* input = boundInput.Get()) input->onEndEdit.Remove(endEditListener);
}

void ChatUIController::ClearMessage() {
    chatMessageArgs.clear();
    ShowList();
}

void ChatUIController::ReceiveNewChatMsg(ChatMessageArgs newMessage) {
    // A loop rather than a single erase, because messageMaxCount may have been lowered since the
    // last message. At 20 stored with a limit of 20, one goes and the new one makes 20 again. The
    // empty check ends the loop for a limit of zero or less.
    while (!chatMessageArgs.empty() && static_cast<int>(chatMessageArgs.size()) >= messageMaxCount)
        chatMessageArgs.erase(chatMessageArgs.begin());
    chatMessageArgs.push_back(std::move(newMessage));
    ShowList();
}

void ChatUIController::ShowList() {
    if (!scrollRect) return;
    scrollRect->SetTotalCount(static_cast<int>(chatMessageArgs.size()));
    scrollRect->RefillCells(0);
}

void ChatUIController::SubmitMessage() {
    if (!putMessageInput || putMessageInput->Text().empty()) return;
    GameManager* manager = GameManager::Instance;
    // Returning here leaves the typed text in the field, since it is emptied only after the
    // message has been handed over.
    if (!manager || !manager->localCharacter) return;
    manager->AddOneChatMessage(
        ChatMessageArgs(manager->localCharacter->ID(), MGUserDataController::GetNickName(), putMessageInput->Text()));
    putMessageInput->SetText("");
}

}  // namespace Kavo::Game
