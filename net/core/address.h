// Network addresses as people and nodes write them: HOST:PORT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorrel::net {

struct HostPort {
    std::string host;
    uint16_t port = 0;
};

/// "HOST:PORT" with a non-empty host and a port of plain digits from 1 to 65535; none otherwise.
std::optional<HostPort> ParseHostPort(std::string_view text);

}  // namespace vorrel::net
