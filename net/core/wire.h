// Between the library's own types and the generated wire messages, and the packet framing:
// a packet is a run of messages, each written as field 1 of the packet message (tag, length,
// bytes), so packets are built by appending messages and read one message at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector.h"
#include "net/core/property_value.h"
#include "net/core/types.h"
#include "net/proto/relay.pb.h"

namespace vorrel::net {

void ToWire(const PropertyValue& value, wire::Value* out);
void FromWire(const wire::Value& value, PropertyValue& out);

void ToWire(const Properties& table, google::protobuf::RepeatedPtrField<wire::Property>* out);
/// Writes every entry into `table` (null values stay as nulls).
void FromWire(const google::protobuf::RepeatedPtrField<wire::Property>& entries, Properties& table);
/// Writes changes into `table`; an entry without a value removes its key.
void ApplyChanges(const google::protobuf::RepeatedPtrField<wire::Property>& changes, Properties& table);

void ToWire(Vector3 position, Quaternion rotation, wire::Pose* out);
void FromWire(const wire::Pose& pose, Vector3& position, Quaternion& rotation);

/// Appends one packet entry: the message `body` as field `bodyField` of a client or server
/// message, framed as field 1 of the packet.
void AppendMessage(Bytes& packet, int bodyField, const google::protobuf::MessageLite& body);
/// Appends an already framed entry (the bytes AppendMessage wrote).
inline void AppendFramed(Bytes& packet, std::span<const uint8_t> framed) {
    packet.insert(packet.end(), framed.begin(), framed.end());
}

/// Walks the entries of a packet. Next() gives each message's bytes; a packet whose framing
/// is broken stops the walk and reports Broken().
class PacketReader {
public:
    explicit PacketReader(std::span<const uint8_t> packet) : data(packet) {}
    bool Next(std::span<const uint8_t>& message);
    bool Broken() const { return broken; }
    size_t Offset() const { return offset; }

private:
    std::span<const uint8_t> data;
    size_t offset = 0;
    bool broken = false;
};

}  // namespace vorrel::net
