// The chat record as it arrives in a remote call: any bytes either decode to a record or to none,
// and a record that decodes encodes to bytes that decode to the same record.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/network/network_object_serialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Kavo::Game::ChatMessageArgs;
    using Kavo::Game::NetworkObjectSerialize;
    const std::vector<uint8_t> bytes(data, data + size);
    const auto record = NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(bytes);
    if (!record) return 0;
    const auto again = NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(NetworkObjectSerialize::SerializeBinary(*record));
    if (!again || !(*again == *record)) {
        std::fprintf(stderr, "chat_record: a decoded record does not survive encoding\n");
        std::abort();
    }
    return 0;
}
