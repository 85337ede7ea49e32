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

/// Reads a server message that carries one state stream batch straight from its bytes, for
/// the many batches of every frame: the generated parser builds a message tree for each. It
/// takes only the plain form a relay writes (each known field with its own wire type, numbers
/// that fit 32 bits, no strings, no field of a value twice); Read() is false for anything else,
/// which the generated parser then reads as ever.
class StreamBatchReader {
public:
    bool Read(std::span<const uint8_t> message);
    uint32_t tick() const { return tick_; }
    int32_t sender() const { return sender_; }
    size_t views_size() const { return views.size(); }
    int32_t view_id(size_t view) const { return views[view].id; }
    /// The view's values, in order, until the next Read().
    std::span<const PropertyValue> Values(size_t view) const {
        return std::span<const PropertyValue>(values).subspan(views[view].first, views[view].count);
    }

private:
    struct View {
        int32_t id;
        size_t first;
        size_t count;
    };
    uint32_t tick_ = 0;
    int32_t sender_ = 0;
    std::vector<View> views;
    std::vector<PropertyValue> values;
};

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
