// A stretch of relay traffic, as the recorder writes it and the harnesses replay it: a run of
// records, each a kind byte, a length (two bytes, little endian) and that many packet bytes.
// The kind's low three bits name one of eight connections; kUnreliable marks the unreliable
// channel and kClosed the end of the connection (a closing record carries no bytes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "net/core/types.h"

namespace vorrel::fuzz {

constexpr int kConnections = 8;
constexpr uint8_t kConnectionBits = 0x07;
constexpr uint8_t kUnreliable = 0x08;
constexpr uint8_t kClosed = 0x10;

struct LogRecord {
    int connection = 0;
    net::Channel channel = net::Channel::Reliable;
    bool closed = false;
    std::span<const uint8_t> packet;
};

inline void AppendRecord(std::vector<uint8_t>& log, const LogRecord& record) {
    const size_t size = record.closed ? 0 : std::min<size_t>(record.packet.size(), 0xffff);
    log.push_back(static_cast<uint8_t>((record.connection & kConnectionBits) |
                                       (record.channel == net::Channel::Unreliable ? kUnreliable : 0) |
                                       (record.closed ? kClosed : 0)));
    log.push_back(static_cast<uint8_t>(size & 0xff));
    log.push_back(static_cast<uint8_t>(size >> 8));
    log.insert(log.end(), record.packet.begin(), record.packet.begin() + static_cast<std::ptrdiff_t>(size));
}

/// Calls `visit(record)` for every whole record; a record cut off at the end is dropped.
template <class Visit>
void ReadLog(std::span<const uint8_t> log, Visit&& visit) {
    size_t at = 0;
    while (at + 3 <= log.size()) {
        const uint8_t kind = log[at];
        const size_t size = log[at + 1] | (static_cast<size_t>(log[at + 2]) << 8);
        at += 3;
        if (size > log.size() - at) return;
        LogRecord record;
        record.connection = kind & kConnectionBits;
        record.channel = kind & kUnreliable ? net::Channel::Unreliable : net::Channel::Reliable;
        record.closed = (kind & kClosed) != 0;
        record.packet = log.subspan(at, size);
        at += size;
        visit(record);
    }
}

}  // namespace vorrel::fuzz
