/*
 * Drives the chat list first inside a single client, with messages broadcast straight to the event
 * table, and then between the clients of a simulated room, where text typed on one client has to
 * reach all of them. Both halves build the same chat on a new canvas and compare the controller's
 * stored messages with the text of the rows shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_box.h"
#include "game/character/character.h"
#include "game/character/player_hud.h"
#include "game/common/event_center.h"
#include "game/network/chat_ui_controller.h"
#include "game/network/chat_ui_layout.h"
#include "game/network/chat_ui_message_item.h"
#include "game/ui/player_data/mg_user_data_controller.h"
#include "room_fixture.h"

namespace Kavo::Game::testing {
namespace {

using Kavolune::Client::Game::Common::EGameEvent;
using Kavolune::Client::Game::Common::EventCenter;

ChatUIController* AddChatToNewHud() {
    vorrel::GameObject* hud = vorrel::CreateObject("Hud");
    hud->Add<vorrel::Canvas>();
    return AddChatUI(hud->transform);
}

// A null view gives "(no row)", so a failed comparison shows a readable text and the row is never
// dereferenced.
std::string RowText(const ChatUIController& chat, int index) {
    vorrel::GameObject* row = chat.scrollRect->ViewFor(index);
    return row ? row->Get<ChatMessageUIItem>()->msg->text : "(no row)";
}

// Skips the network: the message goes straight into the current client's event table, so the list
// tests need no room.
void Receive(const ChatMessageArgs& message) {
    EventCenter::Broadcast(EGameEvent::eGameEvent_ReceiveNewChatMsg, message);
}

class ChatListTest : public ::testing::Test {
protected:
    // Members are built in this order: the context, then the scope that makes it current, then the
    // chat, whose objects are created in the current context. They are destroyed in reverse, so
    // the scope ends before its context does.
    vorrel::ClientContext ctx{"chat", 2};
    vorrel::ContextScope scope{ctx};
    ChatUIController* chat = AddChatToNewHud();
};

TEST_F(ChatListTest, TheTwentyFirstMessagePushesOutTheFirst) {
    // Number, nickname and text all carry n, so the two ends of the list show which messages are
    // left: 2 to 21.
    for (int n = 1; n <= 21; ++n) Receive(ChatMessageArgs(n, "P" + std::to_string(n), "m" + std::to_string(n)));
    ASSERT_EQ(chat->chatMessageArgs.size(), 20u);
    EXPECT_EQ(chat->chatMessageArgs.front(), ChatMessageArgs(2, "P2", "m2"));
    EXPECT_EQ(chat->chatMessageArgs.back(), ChatMessageArgs(21, "P21", "m21"));
    EXPECT_EQ(chat->scrollRect->TotalCount(), 20);
    EXPECT_EQ(RowText(*chat, 0), "P2: m2") << "the list is shown from its first entry";
    EXPECT_LT(chat->scrollRect->CreatedViewCount(), 20) << "rows are made for the visible entries only";
    // Fewer than 20 views exist while the list stands at its start, so it is scrolled before the
    // row of entry 19 is read.
    chat->scrollRect->JumpToEnd();
    EXPECT_EQ(RowText(*chat, 19), "P21: m21");
}

TEST_F(ChatListTest, ARowShowsNicknameColonTextAndGrowsWithIt) {
    const std::string longText(400, 'w');
    Receive(ChatMessageArgs(3, "Ann", "hi"));
    Receive(ChatMessageArgs(4, "Bob", longText));
    EXPECT_EQ(RowText(*chat, 0), "Ann: hi");
    EXPECT_EQ(RowText(*chat, 1), "Bob: " + longText);
    const auto* shortRow = chat->scrollRect->ViewFor(0)->Get<ChatMessageUIItem>();
    const auto* longRow = chat->scrollRect->ViewFor(1)->Get<ChatMessageUIItem>();
    EXPECT_EQ(longRow->nowMsg, ChatMessageArgs(4, "Bob", longText));
    EXPECT_GT(longRow->Get<vorrel::RectBox>()->Height(), 2 * shortRow->Get<vorrel::RectBox>()->Height());

    chat->ClearMessage();
    EXPECT_TRUE(chat->chatMessageArgs.empty());
    EXPECT_EQ(chat->scrollRect->Rows().size(), 0u) << "no row is left showing a cleared message";
}

TEST_F(ChatListTest, AGoneListStopsListening) {
    vorrel::Destroy(&chat->gameObject());
    // A tick runs between Destroy and the checks so that the removal has been carried through. The
    // event's id must be gone as well, which shows that the chat was its last listener.
    ctx.Tick(0.1f);
    EXPECT_EQ(*ChatUIController::Instance, nullptr);
    EXPECT_FALSE(EventCenter::mEventTable->contains(EGameEvent::eGameEvent_ReceiveNewChatMsg));
}

// Messages between the clients of a room.

class ChatRoomTest : public RoomTest {
protected:
    /// Every client has a game manager, a chat and a local character with its name tag.
    void Play(int count) {
        // The clients are started and gathered before a scene is built, because each character
        // takes the actor number its client has in the room.
        Start(count);
        Gather(count);
        for (int i = 0; i < count; ++i) {
            BuildScene(i, false);
            On(i, [&] {
                chats.push_back(AddChatToNewHud());
                auto* character = vorrel::CreateObject("Character")->Add<Character>();
                character->SetID(Net(i).LocalPlayer().ActorNumber());
                Manager(i)->localCharacter = character;
                Manager(i)->Initinalize(GameMode::Puppets);
                auto* tag = vorrel::CreateObject("StatusBar")->Add<PlayerHud>();
                // Binds the tag to this client's own character, so tags[i] is the bubble of player
                // i as client i sees it.
                tag->characterLogic = character;
                tags.push_back(tag);
            });
        }
    }
    // True only when each list holds exactly count messages; a list that has run past the count
    // gives false too.
    bool EveryListHolds(size_t count) {
        for (ChatUIController* chat : chats)
            if (chat->chatMessageArgs.size() != count) return false;
        return true;
    }

    std::vector<ChatUIController*> chats;
    std::vector<PlayerHud*> tags;
};

TEST_F(ChatRoomTest, TheSenderSeesItsOwnMessageInTheListAndInItsBubble) {
    Play(2);
    std::string nickname;
    On(1, [&] {
        nickname = MGUserDataController::GetNickName();
        chats[1]->putMessageInput->Submit();  // nothing typed: nothing sent
        chats[1]->putMessageInput->Type("hi all");
        ASSERT_TRUE(vorrel::FindByName("sendBtn")->Get<vorrel::Button>()->Click());
        EXPECT_EQ(chats[1]->putMessageInput->Text(), "");
    });
    ASSERT_TRUE(RunUntil([&] { return EveryListHolds(1); }));
    // The wait above ends as soon as both lists hold one message. The extra 0.3 s lets an unwanted
    // second one arrive before the exact counts are checked.
    Sim().RunFor(0.3);
    const ChatMessageArgs sent(Net(1).LocalPlayer().ActorNumber(), nickname, "hi all");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(chats[static_cast<size_t>(i)]->chatMessageArgs.size(), 1u) << "client " << i;
        EXPECT_EQ(chats[static_cast<size_t>(i)]->chatMessageArgs[0], sent) << "client " << i;
        EXPECT_EQ(RowText(*chats[static_cast<size_t>(i)], 0), nickname + ": hi all");
    }
    EXPECT_EQ(tags[1]->Message(), "hi all") << "the sender's own bubble";
    EXPECT_EQ(tags[0]->Message(), "") << "the other player's character said nothing";
}

TEST_F(ChatRoomTest, BytesThatDoNotDecodeShowNothingAndBreakNothing) {
    Play(2);
    On(1, [&] {
        for (const vorrel::net::ByteArray& bytes :
             {vorrel::net::ByteArray{0xFF, 0x01}, vorrel::net::ByteArray{0x0A, 0x20, 'x'}, vorrel::net::ByteArray{0x18}})
            Manager(1)->gameNetView->RPC("OnChatMessage", vorrel::net::RpcTarget::All, bytes);
        // A valid message follows the bad bytes to show that the chat still works after them. The
        // lists must then hold one entry, not four.
        chats[1]->putMessageInput->Type("still here");
        chats[1]->putMessageInput->Submit();
    });
    ASSERT_TRUE(RunUntil([&] { return EveryListHolds(1); }));
    Sim().RunFor(0.3);
    for (ChatUIController* chat : chats) {
        ASSERT_EQ(chat->chatMessageArgs.size(), 1u);
        EXPECT_EQ(chat->chatMessageArgs[0].msgInfo, "still here");
    }
    // The log and the error counts tell a deliberate drop from an exception in a callback, which
    // could leave the lists looking the same.
    EXPECT_TRUE(Client(0).log.Contains("dropped bytes"));
    EXPECT_EQ(Client(0).callbackErrors, 0);
    EXPECT_EQ(Client(1).callbackErrors, 0);
}

}  // namespace
}  // namespace Kavo::Game::testing
