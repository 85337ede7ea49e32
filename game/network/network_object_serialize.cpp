#include "game/network/network_object_serialize.h"

#include "game/network/records.pb.h"

namespace Kavo::Game {

namespace {

std::vector<uint8_t> Encode(const google::protobuf::MessageLite& message) {
    std::vector<uint8_t> bytes(message.ByteSizeLong());
    message.SerializeWithCachedSizesToArray(bytes.data());
    return bytes;
}

template <class Message>
std::optional<Message> Decode(const std::vector<uint8_t>& bytes) {
    Message message;
    // Checked here rather than by ParseFromArray, which reports missing fields on stderr: bytes
    // from the network are refused quietly and the caller logs the refusal.
    if (!message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())) || !message.IsInitialized())
        return std::nullopt;
    return message;
}

}  // namespace

template <>
std::vector<uint8_t> NetworkObjectSerialize::SerializeBinary(const ChatMessageArgs& obj) {
    vorrel::game::records::ChatMessage message;
    message.set_nickname(obj.nickname);
    message.set_msginfo(obj.msgInfo);
    message.set_playerid(obj.playerId);
    return Encode(message);
}

template <>
std::optional<ChatMessageArgs> NetworkObjectSerialize::DeserializeBinary(const std::vector<uint8_t>& bytes) {
    auto message = Decode<vorrel::game::records::ChatMessage>(bytes);
    if (!message) return std::nullopt;
    return ChatMessageArgs(message->playerid(), message->nickname(), message->msginfo());
}

}  // namespace Kavo::Game
