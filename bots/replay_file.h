// The replay file (docs/replay.md): one JSON document, gzip-compressed once it is larger than
// 1 MiB. Reading checks the whole layout, so that what reads back is safe to play; every fault is
// told in one line.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bots/record.h"

namespace vorrel::bots {

inline constexpr const char* kReplayFormat = "vorrel-replay";
inline constexpr int kReplayVersion = 1;
/// Documents longer than this are written compressed.
inline constexpr size_t kReplayCompressAbove = size_t{1} << 20;

/// The document as JSON text; text that is not UTF-8 is replaced, never refused.
std::string ReplayText(const nlohmann::json& document);
/// The file's bytes: the text, gzip-compressed when it is longer than kReplayCompressAbove.
std::string EncodeReplay(const nlohmann::json& document);
/// Writes the file through a temporary one; false with `error` set when it cannot.
bool WriteReplay(const std::string& path, const nlohmann::json& document, std::string& error);

/// The document in `bytes` (plain or gzip), checked against the layout; unset with a one-line
/// `error` when it is not a replay.
std::optional<nlohmann::json> DecodeReplay(std::string_view bytes, std::string& error);
std::optional<nlohmann::json> ReadReplay(const std::string& path, std::string& error);

/// The match's results as the replay holds them, enough for the results table: mode,
/// tournament, seed, players, and per client its actor, nickname, result, rounds played, when
/// and how it was eliminated and why its tournament stopped. `document` is a checked replay.
MatchRecord ReplayResults(const nlohmann::json& document);

}  // namespace vorrel::bots
