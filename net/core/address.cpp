/*
 * Splits text at its last colon and accepts it only if the rest is a valid port.
 */
#include "net/core/address.h"

#include <charconv>

namespace vorrel::net {

std::optional<HostPort> ParseHostPort(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    unsigned port = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, port);
    // Comparing stop with end refuses trailing characters: "relay:70x" parses as 70 but stops at
    // the x.
    if (digits.empty() || error != std::errc() || stop != end || port < 1 || port > 65535) return std::nullopt;
    return HostPort{std::string(text.substr(0, colon)), static_cast<uint16_t>(port)};
}

}  // namespace vorrel::net
