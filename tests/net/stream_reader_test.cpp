/*
 * Holds StreamBatchReader to the protobuf parser generated for the same messages. The reader may
 * refuse a message, which Read reports with false, but whatever it accepts must give the same
 * tick, sender, view ids and values as the parser. ExpectSameAsParser demands that a message is
 * accepted and compares the two results; ExpectNoMoreThanTheParser lets a refusal pass. The tests
 * feed them well-formed batches, unusual but valid encodings and randomly damaged bytes, and one
 * test lists what must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/core/wire.h"

using namespace vorrel;
using namespace vorrel::net;

namespace {

std::vector<uint8_t> Bytes(const wire::ServerMessage& m) {
    std::string s = m.SerializeAsString();
    return {s.begin(), s.end()};
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

wire::ServerMessage Batch(uint32_t tick, int sender) {
    wire::ServerMessage m;
    m.mutable_stream()->set_tick(tick);
    m.mutable_stream()->set_sender(sender);
    return m;
}

/// Equal, floats bit for bit (a damaged float may read as NaN).
bool SameValue(const PropertyValue& a, const PropertyValue& b) {
    if (a.Type() != b.Type()) return false;
    // With == a NaN would differ from itself and 0 would equal -0; comparing the bytes avoids
    // both.
    if (const auto* v = std::get_if<Vector3>(&a.Raw())) {
        const Vector3& w = std::get<Vector3>(b.Raw());
        return std::memcmp(&v->x, &w.x, sizeof v->x) == 0 && std::memcmp(&v->y, &w.y, sizeof v->y) == 0 &&
               std::memcmp(&v->z, &w.z, sizeof v->z) == 0;
    }
    if (const auto* f = std::get_if<float>(&a.Raw())) return std::memcmp(f, &std::get<float>(b.Raw()), sizeof *f) == 0;
    return a.Raw() == b.Raw();
}

/// Reads `bytes` with both readers and checks the reader gives what the generated parser does.
void ExpectSameAsParser(const std::vector<uint8_t>& bytes);

/// Whatever the reader takes, the generated parser takes too and reads the same. True when the
/// reader took it.
bool ExpectNoMoreThanTheParser(const std::vector<uint8_t>& bytes) {
    StreamBatchReader reader;
    if (!reader.Read(bytes)) return false;
    // A failed ASSERT in there leaves only that function, so true is still returned after a
    // mismatch; a caller that loops has to look at HasFailure itself.
    ExpectSameAsParser(bytes);
    return true;
}

void ExpectSameAsParser(const std::vector<uint8_t>& bytes) {
    wire::ServerMessage parsed;
    // The parser goes first: if it rejects the bytes there is nothing to compare with, and the
    // test fails at once.
    ASSERT_TRUE(parsed.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_TRUE(parsed.has_stream());
    StreamBatchReader reader;
    ASSERT_TRUE(reader.Read(bytes));
    const wire::StreamBatch& batch = parsed.stream();
    EXPECT_EQ(reader.tick(), batch.tick());
    EXPECT_EQ(reader.sender(), batch.sender());
    // An ASSERT, because the loop below indexes the reader by the parser's count; the same holds
    // for the values of each view.
    ASSERT_EQ(reader.views_size(), static_cast<size_t>(batch.views_size()));
    for (int v = 0; v < batch.views_size(); ++v) {
        EXPECT_EQ(reader.view_id(static_cast<size_t>(v)), batch.views(v).view_id());
        const auto values = reader.Values(static_cast<size_t>(v));
        ASSERT_EQ(values.size(), static_cast<size_t>(batch.views(v).values_size()));
        for (int i = 0; i < batch.views(v).values_size(); ++i) {
            PropertyValue expected;
            FromWire(batch.views(v).values(i), expected);
            EXPECT_TRUE(SameValue(values[static_cast<size_t>(i)], expected)) << "view " << v << " value " << i;
        }
    }
}

TEST(StreamBatchReader, ReadsEveryKindOfValueAsTheParserDoes) {
    // The tick is above 2147483647, the largest signed 32-bit number, so reading it as signed
    // would show.
    wire::ServerMessage m = Batch(4000000000u, 7);
    auto* first = m.mutable_stream()->add_views();
    first->set_view_id(7001);
    // The int array holds both ends of the int range; the lowest is written as a subtraction
    // because 2147483648 does not fit an int literal.
    for (const PropertyValue& value : {PropertyValue(-12345), PropertyValue(true), PropertyValue(false),
                                       PropertyValue(-0.5f), PropertyValue(IntArray{3, -4, 2147483647, -2147483647 - 1}),
                                       PropertyValue(Vector3{1.5f, -2, 0}), PropertyValue(ByteArray{0, 255, 7}),
                                       PropertyValue()})
        ToWire(value, first->add_values());
    auto* second = m.mutable_stream()->add_views();
    second->set_view_id(2);
    ToWire(PropertyValue(Vector3{0, 0, 0}), second->add_values());
    m.mutable_stream()->add_views()->set_view_id(3);
    ExpectSameAsParser(Bytes(m));

    // The values of one batch are not left in the next.
    ExpectSameAsParser(Bytes(Batch(1, 2)));
}

TEST(StreamBatchReader, TakesFieldsInAnyOrderAndTheLastOfRepeatedOnes) {
    // tick 5, a view (values before the id, the id twice), tick 6, sender 3.
    const std::string view = std::string("\x12\x05\x1d\x00\x00\x80\x3f", 7) + "\x08\x01" + "\x08\x09";
    // The zero bytes inside these literals need the explicit lengths, as a plain C string would
    // end at the first. Writing a size as one char is a valid length prefix only below 128, where
    // a varint takes a single byte; a longer piece would need two.
    std::string batch = std::string("\x08\x05\x12", 3) + char(view.size()) + view + std::string("\x08\x06\x18\x03", 4);
    std::string message = std::string("\x7a") + char(batch.size()) + batch;
    ExpectSameAsParser(Bytes(message));

    // A value with several kinds: the last one counts.
    const std::string value = std::string("\x08\x04", 2) + std::string("\x1d\x00\x00\x00\x40", 5);
    const std::string state = std::string("\x08\x02\x12", 3) + char(value.size()) + value;
    batch = std::string("\x12") + char(state.size()) + state;
    message = std::string("\x7a") + char(batch.size()) + batch;
    ExpectSameAsParser(Bytes(message));

    // An unpacked int array.
    const std::string array = std::string("\x08\x03\x08\x04", 4);
    // Here each element carries its own tag, where the packed form has one tag and one length for
    // them all. Protobuf parsers accept both forms for a repeated number, so the reader has to
    // agree on this one as well.
    const std::string arrayValue = std::string("\x2a") + char(array.size()) + array;
    const std::string arrayState = std::string("\x12") + char(arrayValue.size()) + arrayValue;
    batch = std::string("\x12") + char(arrayState.size()) + arrayState;
    message = std::string("\x7a") + char(batch.size()) + batch;
    ExpectSameAsParser(Bytes(message));
}

TEST(StreamBatchReader, LeavesWhatItDoesNotTakeToTheParser) {
    StreamBatchReader reader;
    wire::ServerMessage pong;
    pong.mutable_pong()->set_client_time_us(5);
    EXPECT_FALSE(reader.Read(Bytes(pong)));
    EXPECT_FALSE(reader.Read(Bytes(std::string_view())));

    // A string is a valid value on the wire, but a single one makes the reader refuse the whole
    // batch.
    wire::ServerMessage text = Batch(1, 2);
    auto* view = text.mutable_stream()->add_views();
    view->set_view_id(1);
    view->add_values()->set_string_value("a");
    EXPECT_FALSE(reader.Read(Bytes(text)));

    wire::ServerMessage negative = Batch(1, 2);
    negative.mutable_stream()->add_views()->set_view_id(-1);
    EXPECT_FALSE(reader.Read(Bytes(negative)));

    const std::vector<uint8_t> plain = Bytes(Batch(1, 2));
    std::vector<uint8_t> unknown = plain;
    // Byte 1 is the length of the batch. It grows by the two bytes appended next, so the framing
    // stays right and the unknown field is the only reason to refuse.
    unknown[1] += 2;
    unknown.insert(unknown.end(), {0x20, 0x01});  // field 4 of the batch
    EXPECT_FALSE(reader.Read(unknown));
    std::vector<uint8_t> twice = plain;
    // The parser would merge two stream fields into one batch; the reader refuses instead of
    // merging.
    twice.insert(twice.end(), plain.begin(), plain.end());
    EXPECT_FALSE(reader.Read(twice));
    std::vector<uint8_t> cut = plain;
    // The length now promises one byte more than there is.
    cut.pop_back();
    EXPECT_FALSE(reader.Read(cut));
    std::vector<uint8_t> wrongType = plain;
    wrongType[2] = 0x0d;  // the tick as a fixed32
    EXPECT_FALSE(reader.Read(wrongType));
    // The same reader takes the unaltered batch after all those refusals, so each was due to the
    // change made and none left it stuck.
    EXPECT_TRUE(reader.Read(plain));
}

TEST(StreamBatchReader, TakesNothingFromDamagedBatchesThatTheParserWouldReadOtherwise) {
    wire::ServerMessage m = Batch(77, 5);
    // Several views with mixed kinds of values let the damage fall on many different tags, lengths
    // and contents.
    for (int v = 0; v < 3; ++v) {
        auto* view = m.mutable_stream()->add_views();
        view->set_view_id(5001 + v);
        ToWire(PropertyValue(Vector3{1.5f, -2, 3}), view->add_values());
        ToWire(PropertyValue(7), view->add_values());
        ToWire(PropertyValue(IntArray{1, -2}), view->add_values());
        ToWire(PropertyValue(ByteArray{9, 8}), view->add_values());
        ToWire(PropertyValue(true), view->add_values());
    }
    const std::vector<uint8_t> plain = Bytes(m);
    // The standard fixes the output of mt19937 for a given seed, and plain remainders are used in
    // place of library distributions, whose results may differ between implementations. A failing
    // round therefore comes back on every run.
    std::mt19937 dice(12345);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> bytes = plain;
        const int changes = 1 + static_cast<int>(dice() % 3);
        for (int c = 0; c < changes; ++c) {
            const size_t at = dice() % bytes.size();
            switch (dice() % 3) {
                case 0: bytes[at] = static_cast<uint8_t>(dice()); break;
                case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(dice())); break;
            }
            // Keeps the divisor of the next dice() % bytes.size() above zero.
            if (bytes.empty()) bytes.push_back(0);
        }
        // Adds 1 when the reader accepted the bytes and 0 when it refused them.
        taken += ExpectNoMoreThanTheParser(bytes);
        // Stops at the first mismatch, before thousands of further rounds bury it in output.
        if (HasFailure()) return;
    }
    // Most damage breaks the framing, but a fair share leaves a batch the reader takes.
    EXPECT_GT(taken, 500);
}

}  // namespace
