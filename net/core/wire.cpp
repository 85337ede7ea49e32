/*
 * Turns property values, tables and poses into generated wire messages and back, and frames
 * messages into packets. On the way out, ToWire fills a message and AppendMessage writes it behind
 * two length headers at the end of a packet buffer; on the way in, PacketReader cuts the packet
 * into message bytes again. StreamBatchReader decodes stream batches without the generated parser:
 * it runs nested WireCursors over the bytes and gives up with false at the first form it does not
 * take.
 */
#include "net/core/wire.h"

#include <bit>
#include <cstring>

namespace vorrel::net {

namespace {

constexpr uint8_t kLengthDelimited = 2;

// Counts seven value bits per byte, and one byte even for zero: 127 takes one byte, 300 takes two.
// Must agree with WriteVarint, since AppendMessage sizes its buffer by it.
size_t VarintSize(uint64_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Writes the low seven bits first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// The caller must have made room; the return value is the place after the last byte.
uint8_t* WriteVarint(uint8_t* p, uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
    return p;
}

// False when the data ends inside the number or the tenth byte still announces another. The offset
// has moved even then.
bool ReadVarint(std::span<const uint8_t> data, size_t& offset, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (offset >= data.size()) return false;
        uint8_t b = data[offset++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Field 1 gives 10 and field 15 gives 122; from field 16 on (130) the tag needs two bytes.
uint64_t Tag(int field) { return (static_cast<uint64_t>(field) << 3) | kLengthDelimited; }

constexpr uint32_t kVarint = 0, kFixed32 = 5;
constexpr uint32_t kServerStreamField = 15;

// Float() copies four wire bytes straight into a float, which is right only where the host is
// little-endian like the wire.
static_assert(std::endian::native == std::endian::little, "fixed-width wire fields are read as they lie");

/// Walks protobuf wire bytes; each read is false at the first thing outside the plain form
/// StreamBatchReader takes.
struct WireCursor {
    const uint8_t* p;
    const uint8_t* end;

    bool Done() const { return p == end; }
    /// A varint of at most five bytes whose value fits 32 bits.
    bool Varint32(uint32_t& v) {
        if (p != end && *p < 0x80) {
            v = *p++;
            return true;
        }
        uint32_t r = 0;
        for (int i = 0; i < 5; ++i) {
            if (p == end) return false;
            const uint8_t b = *p++;
            // Four bytes have given 28 bits, so the fifth may add only four more; a larger one
            // would overflow or continue. A negative number in plain int32 form takes ten bytes
            // and ends here.
            if (i == 4 && b > 0x0f) return false;
            r |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) {
                v = r;
                return true;
            }
        }
        return false;
    }
    // Field number 0 is invalid in protobuf, and refusing it here lets callers index by field - 1.
    bool Tag(uint32_t& field, uint32_t& type) {
        uint32_t tag = 0;
        if (!Varint32(tag)) return false;
        field = tag >> 3;
        type = tag & 7;
        return field != 0;
    }
    // The size is compared with what is left before any pointer moves, so the inner cursor stays
    // within this one. This cursor then stands after the nested bytes, whether or not the inner
    // ones get read.
    bool Nested(WireCursor& inner) {
        uint32_t size = 0;
        if (!Varint32(size) || size > static_cast<size_t>(end - p)) return false;
        inner = {p, p + size};
        p += size;
        return true;
    }
    bool Float(float& f) {
        if (end - p < 4) return false;
        std::memcpy(&f, p, sizeof f);
        p += 4;
        return true;
    }
};

// Undoes zigzag coding, where 0, 1, 2, 3 stand for 0, -1, 1, -2. For 3: 3 >> 1 is 1, and flipping
// all its bits gives -2.
int32_t ZigZag32(uint32_t v) { return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1))); }

// Takes items one per field as well as packed in one block, as protobuf parsers must, and appends
// both to `items`, which the caller passes in empty.
bool ReadIntArray(WireCursor in, IntArray& items) {
    while (!in.Done()) {
        uint32_t field = 0, type = 0, v = 0;
        if (!in.Tag(field, type) || field != 1) return false;
        if (type == kVarint) {
            if (!in.Varint32(v)) return false;
            items.push_back(ZigZag32(v));
        } else if (type == kLengthDelimited) {
            WireCursor packed{};
            if (!in.Nested(packed)) return false;
            while (!packed.Done()) {
                if (!packed.Varint32(v)) return false;
                items.push_back(ZigZag32(v));
            }
        } else {
            return false;
        }
    }
    return true;
}

bool ReadVector(WireCursor in, Vector3& out) {
    // A coordinate missing from the wire stays 0, as protobuf may leave out fields that hold their
    // default.
    float xyz[3] = {0, 0, 0};
    while (!in.Done()) {
        uint32_t field = 0, type = 0;
        if (!in.Tag(field, type) || field > 3 || type != kFixed32 || !in.Float(xyz[field - 1])) return false;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

/// One value's fields into `out`. Where several kinds are set the last counts, as in the
/// generated parser's oneof.
bool ReadValue(WireCursor in, PropertyValue& out) {
    // One bit per field number already met. The test for field > 7 comes before the shift and
    // keeps it in range.
    uint32_t seen = 0;
    while (!in.Done()) {
        uint32_t field = 0, type = 0, v = 0;
        if (!in.Tag(field, type) || field > 7 || (seen & (1u << field)) != 0) return false;
        seen |= 1u << field;
        WireCursor inner{};
        switch (field) {
            case 1:
                if (type != kVarint || !in.Varint32(v)) return false;
                out.Raw() = ZigZag32(v);
                break;
            case 2:
                if (type != kVarint || !in.Varint32(v)) return false;
                out.Raw() = v != 0;
                break;
            case 3: {
                float f = 0;
                if (type != kFixed32 || !in.Float(f)) return false;
                out.Raw() = f;
                break;
            }
            case 5:
                if (type != kLengthDelimited || !in.Nested(inner)) return false;
                // emplace starts a new empty array, so no items from an earlier batch remain in a
                // reused value.
                if (!ReadIntArray(inner, out.Raw().emplace<IntArray>())) return false;
                break;
            case 6: {
                Vector3 vector;
                if (type != kLengthDelimited || !in.Nested(inner) || !ReadVector(inner, vector)) return false;
                out.Raw() = vector;
                break;
            }
            case 7:
                if (type != kLengthDelimited || !in.Nested(inner)) return false;
                out.Raw() = ByteArray(inner.p, inner.end);
                break;
            default:
                // Strings are checked for UTF-8 by the generated parser.
                return false;
        }
    }
    // The slot may still hold an earlier batch's value, so a value without fields must be set to
    // null explicitly.
    if (seen == 0) out.Raw() = std::monostate{};
    return true;
}

}  // namespace

void ToWire(const PropertyValue& value, wire::Value* out) {
    struct Visitor {
        wire::Value* out;
        // Null travels as a value with no kind set, which FromWire reads back as null.
        void operator()(std::monostate) const { out->clear_kind(); }
        void operator()(int32_t v) const { out->set_int_value(v); }
        void operator()(bool v) const { out->set_bool_value(v); }
        void operator()(float v) const { out->set_float_value(v); }
        void operator()(const std::string& v) const { out->set_string_value(v); }
        void operator()(const IntArray& v) const {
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

// Appends to what `out` already holds, in key order. A null value still gets its entry, which
// ApplyChanges at the other end takes as a removal.
void ToWire(const Properties& table, google::protobuf::RepeatedPtrField<wire::Property>* out) {
    out->Reserve(static_cast<int>(table.size()));
    for (const auto& [key, value] : table) {
        wire::Property* p = out->Add();
        p->set_key(key);
        ToWire(value, p->mutable_value());
    }
}

// Keys of `table` that are not among the entries stay, and for a key sent twice the last entry
// wins.
void FromWire(const google::protobuf::RepeatedPtrField<wire::Property>& entries, Properties& table) {
    for (const auto& p : entries) FromWire(p.value(), table[p.key()]);
}

// Works in wire order, so setting a key and then sending it without a value leaves it removed.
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
    // Only three components travel; UnpackRotation finds w again from them.
    const Vector3 packed = PackRotation(rotation);
    auto* rot = out->mutable_rotation();
    rot->set_x(packed.x);
    rot->set_y(packed.y);
    rot->set_z(packed.z);
}

void FromWire(const wire::Pose& pose, Vector3& position, Quaternion& rotation) {
    position = {pose.position().x(), pose.position().y(), pose.position().z()};
    rotation = UnpackRotation({pose.rotation().x(), pose.rotation().y(), pose.rotation().z()});
}

// Computes all sizes first, so the buffer grows once and is written in place. A 200-byte body in
// field 15 has a one-byte tag and a two-byte size, so the message is 203 bytes and the whole entry
// 1 + 2 + 203 = 206.
void AppendMessage(Bytes& packet, int bodyField, const google::protobuf::MessageLite& body) {
    const size_t bodySize = body.ByteSizeLong();
    const uint64_t bodyTag = Tag(bodyField);
    const size_t messageSize = VarintSize(bodyTag) + VarintSize(bodySize) + bodySize;
    const size_t start = packet.size();
    packet.resize(start + 1 + VarintSize(messageSize) + messageSize);
    uint8_t* p = packet.data() + start;
    p = WriteVarint(p, Tag(1));
    p = WriteVarint(p, messageSize);
    p = WriteVarint(p, bodyTag);
    p = WriteVarint(p, bodySize);
    // Uses the sizes that ByteSizeLong() cached above, so the body must not change in between.
    body.SerializeWithCachedSizesToArray(p);
}

// After false, the tick, sender and views may be partly filled and must not be used. `values`
// never shrinks; `used` counts the slots this batch has taken.
bool StreamBatchReader::Read(std::span<const uint8_t> message) {
    views.clear();
    size_t used = 0;
    tick_ = 0;
    sender_ = 0;
    WireCursor top{message.data(), message.data() + message.size()};
    WireCursor batch{};
    uint32_t field = 0, type = 0, v = 0;
    if (!top.Tag(field, type) || field != kServerStreamField || type != kLengthDelimited || !top.Nested(batch) ||
        !top.Done())
        return false;
    while (!batch.Done()) {
        if (!batch.Tag(field, type)) return false;
        if (field == 1 || field == 3) {
            if (type != kVarint || !batch.Varint32(v)) return false;
            if (field == 1)
                tick_ = v;
            else
                sender_ = static_cast<int32_t>(v);
            continue;
        }
        WireCursor state{};
        if (field != 2 || type != kLengthDelimited || !batch.Nested(state)) return false;
        // Holds an index rather than a pointer, because `values` may move as it grows. Views with
        // two and three values get first 0, count 2 and first 2, count 3.
        View view{0, used, 0};
        while (!state.Done()) {
            if (!state.Tag(field, type)) return false;
            if (field == 1) {
                if (type != kVarint || !state.Varint32(v)) return false;
                view.id = static_cast<int32_t>(v);
                continue;
            }
            WireCursor value{};
            if (field != 2 || type != kLengthDelimited || !state.Nested(value)) return false;
            // Values are kept from one batch to the next, so that their storage is reused.
            if (used == values.size()) values.emplace_back();
            if (!ReadValue(value, values[used++])) return false;
            ++view.count;
        }
        views.push_back(view);
    }
    return true;
}

// False means either the end or broken framing, so callers ask Broken() afterwards. The span
// points into the packet and lives no longer than it.
bool PacketReader::Next(std::span<const uint8_t>& message) {
    if (broken || offset >= data.size()) return false;
    uint64_t tag = 0, length = 0;
    // The length is compared with the bytes left rather than added to the offset, so a huge length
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
