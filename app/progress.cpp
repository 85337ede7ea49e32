/*
 * Decides when a match's progress deserves a line, and formats it. Offer compares with the last
 * line it gave out, not with the last progress it saw, so a change that comes too early in a
 * second can still show in the next.
 */
#include "app/progress.h"

#include <cmath>
#include <fmt/format.h>

#include "game/core/round_state.h"

namespace vorrel::app {

using Kavo::Game::RoundState;

namespace {
// While the round runs, its clock alone is news every this many seconds.
constexpr int kRunningClockEvery = 10;
}

std::string RoundStateName(int state) {
    switch (static_cast<RoundState>(state)) {
        case RoundState::None: return "NoRoundYet";
        case RoundState::WaitForPersons: return "WaitForPersons";
        case RoundState::EnterArenaCountdown: return "EnterArenaCountdown";
        case RoundState::RoundStartCountdown: return "RoundStartCountdown";
        case RoundState::RoundRunning: return "RoundRunning";
        case RoundState::RoundOver: return "RoundOver";
    }
    return fmt::format("state {}", state);
}

bool ProgressPrinter::HasNews(const bots::MatchProgress& p) const {
    if (!last) return true;
    const bots::MatchProgress& l = *last;
    if (p.round != l.round || p.state != l.state || p.inRoom != l.inRoom || p.alive != l.alive || p.passed != l.passed)
        return true;
    if (p.countdown == l.countdown) return false;
    // In other states each new countdown value is news. In RoundRunning only multiples of 10 are:
    // with 47 printed last, 46 stays silent and 40 gives a line.
    return p.state != static_cast<int>(RoundState::RoundRunning) || p.countdown % kRunningClockEvery == 0;
}

std::optional<std::string> ProgressPrinter::Offer(const bots::MatchProgress& p) {
    const double second = std::floor(p.gameSeconds);
    // lastSecond starts at -1, so second 0 can have a line. Times 3.2 and 3.9 both floor to 3, so
    // at most one of them prints.
    if (second <= lastSecond || !HasNews(p)) return std::nullopt;
    lastSecond = second;
    last = p;
    std::string line = fmt::format("[{:6.1f} s] ", p.gameSeconds);
    if (p.rounds > 0) line += fmt::format("round {}/{}  ", p.round, p.rounds);
    line += fmt::format("{:<20}", RoundStateName(p.state));
    line += p.countdown >= 0 ? fmt::format(" {:>3}", p.countdown) : std::string(4, ' ');
    line += fmt::format("  in room {}/{}  alive {}  passed {}", p.inRoom, p.players, p.alive, p.passed);
    return line;
}

}  // namespace vorrel::app
