/*
 * Converts values, property tables and poses to and from the generated protobuf messages, and
 * frames messages into packets by hand. Null travels as a value with no kind set, which
 * ApplyChanges reads as a removal and FromWire as a null. AppendMessage writes the tags and
 * lengths around a body itself, so that messages can be appended to one buffer; PacketReader::Next
 * takes off the outer layer and leaves the inner one to the protobuf parser.
 */
#include "net/core/wire.h"

namespace vorrel::net {

namespace {

constexpr uint8_t kLengthDelimited = 2;

// Counts the bytes WriteVarint writes for v, seven bits to each: 127 takes one, 128 takes two.
// AppendMessage sizes its buffer with this, so the two loops must agree.
size_t VarintSize(uint64_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Writes the low seven bits first, with the top bit set on each byte but the last: 300 becomes
// 0xAC 0x02. The caller must have made room.
uint8_t* WriteVarint(uint8_t* p, uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
    return p;
}

bool ReadVarint(std::span<const uint8_t> data, size_t& offset, uint64_t& v) {
    v = 0;
    // Reads ten bytes at most. A tenth byte with its top bit still set fails, as does data that
    // ends midway; offset has moved by then, so the caller must stop.
    for (int shift = 0; shift < 64; shift += 7) {
        if (offset >= data.size()) return false;
        uint8_t b = data[offset++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

uint64_t Tag(int field) { return (static_cast<uint64_t>(field) << 3) | kLengthDelimited; }

}  // namespace

void ToWire(const PropertyValue& value, wire::Value* out) {
    struct Visitor {
        wire::Value* out;
        void operator()(std::monostate) const { out->clear_kind(); }
        void operator()(int32_t v) const { out->set_int_value(v); }
        void operator()(bool v) const { out->set_bool_value(v); }
        void operator()(float v) const { out->set_float_value(v); }
        void operator()(const std::string& v) const { out->set_string_value(v); }
        void operator()(const IntArray& v) const {
            // mutable_int_array selects the kind even when v is empty, so an empty array does not
            // arrive as null.
            auto* items = out->mutable_int_array()->mutable_items();
            items->Assign(v.begin(), v.end());
        }
        void operator()(const Vector3& v) const {
            auto* vec = out->mutable_vector();
            vec->set_x(v.x);
            vec->set_y(v.y);
            vec->set_z(v.z);
        }
        void operator()(const ByteArray& v) const { out->set_bytes_value(v.data(), v.size()); }
    };
    std::visit(Visitor{out}, value.Raw());
}

void FromWire(const wire::Value& value, PropertyValue& out) {
    auto& raw = out.Raw();
    switch (value.kind_case()) {
        case wire::Value::kIntValue: raw = value.int_value(); break;
        case wire::Value::kBoolValue: raw = value.bool_value(); break;
        case wire::Value::kFloatValue: raw = value.float_value(); break;
        case wire::Value::kStringValue: raw = value.string_value(); break;
        case wire::Value::kIntArray: {
            const auto& items = value.int_array().items();
            raw = IntArray(items.begin(), items.end());
            break;
        }
        case wire::Value::kVector: {
            const auto& v = value.vector();
            raw = Vector3{v.x(), v.y(), v.z()};
            break;
        }
        case wire::Value::kBytesValue: {
            const std::string& b = value.bytes_value();
            raw = ByteArray(b.begin(), b.end());
            break;
        }
        case wire::Value::KIND_NOT_SET: raw = std::monostate{}; break;
    }
}

void ToWire(const Properties& table, google::protobuf::RepeatedPtrField<wire::Property>* out) {
    out->Reserve(static_cast<int>(table.size()));
    for (const auto& [key, value] : table) {
        wire::Property* p = out->Add();
        p->set_key(key);
        ToWire(value, p->mutable_value());
    }
}

void FromWire(const google::protobuf::RepeatedPtrField<wire::Property>& entries, Properties& table) {
    for (const auto& p : entries) FromWire(p.value(), table[p.key()]);
}

void ApplyChanges(const google::protobuf::RepeatedPtrField<wire::Property>& changes, Properties& table) {
    for (const auto& c : changes) {
        if (c.value().kind_case() == wire::Value::KIND_NOT_SET)
            table.erase(c.key());
        else
            FromWire(c.value(), table[c.key()]);
    }
}

void ToWire(Vector3 position, Quaternion rotation, wire::Pose* out) {
    auto* pos = out->mutable_position();
    pos->set_x(position.x);
    pos->set_y(position.y);
    pos->set_z(position.z);
    const Vector3 packed = PackRotation(rotation);
    auto* rot = out->mutable_rotation();
    rot->set_x(packed.x);
    rot->set_y(packed.y);
    rot->set_z(packed.z);
}

void FromWire(const wire::Pose& pose, Vector3& position, Quaternion& rotation) {
    position = {pose.position().x(), pose.position().y(), pose.position().z()};
    // A pose without a rotation reads as three zeros, which unpack to w = 1, the identity.
    rotation = UnpackRotation({pose.rotation().x(), pose.rotation().y(), pose.rotation().z()});
}

void AppendMessage(Bytes& packet, int bodyField, const google::protobuf::MessageLite& body) {
    const size_t bodySize = body.ByteSizeLong();
    const uint64_t bodyTag = Tag(bodyField);
    // An empty body in field 3 has a one-byte tag (26) and a one-byte length (0), so messageSize
    // is 2. With the outer tag and length the entry takes four bytes: 0x0A 0x02 0x1A 0x00.
    const size_t messageSize = VarintSize(bodyTag) + VarintSize(bodySize) + bodySize;
    const size_t start = packet.size();
    packet.resize(start + 1 + VarintSize(messageSize) + messageSize);
    uint8_t* p = packet.data() + start;
    p = WriteVarint(p, Tag(1));
    p = WriteVarint(p, messageSize);
    p = WriteVarint(p, bodyTag);
    p = WriteVarint(p, bodySize);
    // Relies on the sizes that ByteSizeLong cached, so the body must not change in between.
    body.SerializeWithCachedSizesToArray(p);
}

bool PacketReader::Next(std::span<const uint8_t>& message) {
    if (broken || offset >= data.size()) return false;
    uint64_t tag = 0, length = 0;
    // length is compared with the bytes left and not added to offset first, so a huge length
    // cannot overflow the sum.
    if (!ReadVarint(data, offset, tag) || tag != Tag(1) || !ReadVarint(data, offset, length) ||
        length > data.size() - offset) {
        broken = true;
        return false;
    }
    message = data.subspan(offset, static_cast<size_t>(length));
    offset += static_cast<size_t>(length);
    return true;
}

}  // namespace vorrel::net
