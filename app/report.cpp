/*
 * Turns a match record into a JSON document and a plain text table, and writes the document to
 * disk. Both forms are built from the same record, walk its clients in stored order and leave it
 * unchanged. They also work for a match that did not finish: the JSON then gains a failure entry,
 * while the table shows whatever the clients had reached.
 */
#include "app/report.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "engine/files/atomic_file.h"

namespace vorrel::app {

using nlohmann::json;

json ReportJson(const bots::MatchRecord& match) {
    json clients = json::array();
    for (const bots::ClientRecord& c : match.clients) {
        // A fresh array for each client, moved into its entry below, so no rounds carry over to
        // the next one.
        json rounds = json::array();
        for (const bots::RoundRecord& r : c.rounds)
            rounds.push_back({{"scene", r.scene}, {"states", r.states}, {"passed", r.passed}, {"dead", r.dead}});
        // Absent values are stored as null instead of being left out, so every client entry has
        // the same keys. An empty string counts as absent for eliminated_how and stop_reason.
        clients.push_back({
            {"actor", c.actor},
            {"nickname", c.nickname},
            {"scenes", c.scenes},
            {"states", c.states},
            {"result", bots::OutcomeName(c.result)},
            {"passed", c.passed},
            {"dead", c.dead},
            {"eliminated_at", c.eliminatedAt ? json(*c.eliminatedAt) : json(nullptr)},
            {"eliminated_how", c.eliminatedHow.empty() ? json(nullptr) : json(c.eliminatedHow)},
            {"stop_reason", c.stopReason.empty() ? json(nullptr) : json(c.stopReason)},
            {"rounds", std::move(rounds)},
        });
    }
    json report = {
        {"mode", match.mode},
        {"seed", match.seed},
        {"players", match.players},
        {"game_seconds", match.gameSeconds},
        {"wall_seconds", match.wallSeconds},
        {"completed", match.completed},
        {"clients", std::move(clients)},
    };
    // Unlike the null fields of a client, this key is missing altogether when the match completed.
    if (!match.completed) report["failure"] = match.failure;
    return report;
}

// The dump is indented by two spaces. It throws on a string that is not valid UTF-8, so that case
// does not come back as false.
bool WriteReport(const std::string& path, const json& report, std::string& error) {
    return WriteFileAtomically(path, report.dump(2) + '\n', "report", false, error);
}

std::string ResultsTable(const bots::MatchRecord& match) {
    // Starts at 8, the length of the "nickname" heading, and grows to the longest name in bytes: a
    // 12-byte name makes the column 12 wide.
    size_t nameWidth = 8;
    for (const bots::ClientRecord& c : match.clients) nameWidth = std::max(nameWidth, c.nickname.size());
    auto line = [&](const std::string& name, const std::string& actor, const std::string& result,
                    const std::string& rounds, const std::string& eliminated) {
        // The header and the rows share this lambda, so their columns line up and the rounds
        // column appears in both or in neither. The widths are minimums: a longer value is printed
        // whole and pushes the rest of its line right.
        std::string text = fmt::format("{:<{}}  {:>5}  {:<6}  ", name, nameWidth, actor, result);
        if (match.tournament) text += fmt::format("{:>6}  ", rounds);
        return text + eliminated + "\n";
    };
    std::string out = line("nickname", "actor", "result", "rounds", "eliminated");
    // Why tournaments ended early, each reason once with the clients it sent home.
    std::vector<std::pair<std::string, std::string>> stops;
    for (const bots::ClientRecord& c : match.clients) {
        // Gives "-", "at 12.3 s", or "at 12.3 s: " followed by the cause when one is recorded.
        std::string eliminated = "-";
        if (c.eliminatedAt)
            eliminated = fmt::format("at {:.1f} s{}{}", *c.eliminatedAt, c.eliminatedHow.empty() ? "" : ": ",
                                     c.eliminatedHow);
        out += line(c.nickname, std::to_string(c.actor), bots::OutcomeName(c.result), std::to_string(c.rounds.size()),
                    eliminated);
        if (c.stopReason.empty()) continue;
        // A linear search that keeps reasons in the order they first appear. If A and B share a
        // reason, A creates the entry and B extends it to "A, B".
        auto same = std::find_if(stops.begin(), stops.end(), [&](const auto& stop) { return stop.first == c.stopReason; });
        if (same == stops.end())
            stops.emplace_back(c.stopReason, c.nickname);
        else
            same->second += ", " + c.nickname;
    }
    for (const auto& [reason, nicknames] : stops) out += fmt::format("\nstopped early: {}\n  {}\n", reason, nicknames);
    return out;
}

}  // namespace vorrel::app
