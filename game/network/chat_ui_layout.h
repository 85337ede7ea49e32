// The chat widgets of a mode scene's HUD, laid out in one call by the scene's builder: the list
// "scrollRect" with its rows, the field "putMessageInput" and a send button "sendBtn" that ends
// editing as the keyboard's return key does.
#pragma once

#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "game/network/chat_ui_controller.h"

namespace Kavo::Game {

/// A row of the list: its text grows downwards with the message.
vorrel::ObjectTemplate ChatMessageItemTemplate();

/// Builds the chat under `hudCanvas` (the scene's "Hud" canvas) and returns its controller.
ChatUIController* AddChatUI(vorrel::Transform& hudCanvas);

}  // namespace Kavo::Game
