// The progress lines of a match: round state, its countdown, and players in the room, alive and
// through. At most one line per second of game time, and only when something changed.
#pragma once

#include <optional>
#include <string>

#include "bots/match.h"

namespace vorrel::app {

/// The name of a round state ("RoundRunning"), or its number when it has none.
std::string RoundStateName(int state);

class ProgressPrinter {
public:
    /// The line to print for `progress`, when one is due.
    std::optional<std::string> Offer(const bots::MatchProgress& progress);

private:
    bool HasNews(const bots::MatchProgress& progress) const;

    std::optional<bots::MatchProgress> last;
    double lastSecond = -1;
};

}  // namespace vorrel::app
