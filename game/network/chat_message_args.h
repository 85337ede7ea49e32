// One chat message: who sent it and what they typed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Kavo::Game {

struct ChatMessageArgs {
    ChatMessageArgs() = default;
    ChatMessageArgs(int mPlayerId, std::string mNickname, std::string mMsgInfo)
        : nickname(std::move(mNickname)), msgInfo(std::move(mMsgInfo)), playerId(mPlayerId) {}

    /// The sender's saved nickname.
    std::string nickname;
    /// The text as typed.
    std::string msgInfo;
    /// The sender's character id (its actor number).
    int32_t playerId = 0;

    bool operator==(const ChatMessageArgs&) const = default;
};

}  // namespace Kavo::Game
