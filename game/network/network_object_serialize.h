// Encodes the records that remote calls carry as byte arrays (Protocol Buffers, proto2): chat
// messages.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/network/chat_message_args.h"

namespace Kavo::Game {

class NetworkObjectSerialize {
public:
    NetworkObjectSerialize() = delete;

    /// Exactly the encoded bytes of the record.
    template <class T>
    static std::vector<uint8_t> SerializeBinary(const T& obj);
    /// The record the bytes encode; none when they are not one (bytes from the network may be
    /// damaged or forged, and must never bring the client down).
    template <class T>
    static std::optional<T> DeserializeBinary(const std::vector<uint8_t>& serializationBytes);
};

template <>
std::vector<uint8_t> NetworkObjectSerialize::SerializeBinary(const ChatMessageArgs& obj);
template <>
std::optional<ChatMessageArgs> NetworkObjectSerialize::DeserializeBinary(const std::vector<uint8_t>& bytes);

}  // namespace Kavo::Game
