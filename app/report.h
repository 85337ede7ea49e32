// The JSON report of a match (`--report FILE`) and the results table printed at its end.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "bots/record.h"

namespace vorrel::app {

/// mode, seed, players, game_seconds, wall_seconds, completed, failure (when it did not),
/// and per client: actor, nickname, scenes, states (over every round), result, passed, dead,
/// eliminated_at (game seconds or null), eliminated_how (or null), stop_reason (why its
/// tournament ended early, or null) and rounds: per mode scene it played, in order, its scene,
/// states (from the scene's load to the round's end), passed and dead. passed, dead and result
/// are the client's last round's.
nlohmann::json ReportJson(const bots::MatchRecord& match);

/// Writes `report` to `path` through a temporary file, so a reader never sees half of it.
/// False with `error` set when it cannot be written.
bool WriteReport(const std::string& path, const nlohmann::json& report, std::string& error);

/// One line per client: nickname, actor, result (and in a tournament the rounds it played), and
/// when and how its player was eliminated; then why a client's tournament ended early.
std::string ResultsTable(const bots::MatchRecord& match);

}  // namespace vorrel::app
