#include "app/report.h"

#include <cstdio>
#include <fmt/format.h>
#include <fstream>

namespace vorrel::app {

using nlohmann::json;

json ReportJson(const bots::MatchRecord& match) {
    json clients = json::array();
    for (const bots::ClientRecord& c : match.clients) {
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
    if (!match.completed) report["failure"] = match.failure;
    return report;
}

bool WriteReport(const std::string& path, const bots::MatchRecord& match, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << ReportJson(match).dump(2) << '\n';
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = fmt::format("cannot write the report to {}", temporary);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = fmt::format("cannot write the report to {}", path);
        return false;
    }
    return true;
}

std::string ResultsTable(const bots::MatchRecord& match) {
    size_t nameWidth = 8;
    for (const bots::ClientRecord& c : match.clients) nameWidth = std::max(nameWidth, c.nickname.size());
    std::string out = fmt::format("{:<{}}  {:>5}  {:<6}  {}\n", "nickname", nameWidth, "actor", "result", "eliminated");
    for (const bots::ClientRecord& c : match.clients) {
        std::string eliminated = "-";
        if (c.eliminatedAt)
            eliminated = fmt::format("at {:.1f} s{}{}", *c.eliminatedAt, c.eliminatedHow.empty() ? "" : ": ",
                                     c.eliminatedHow);
        out += fmt::format("{:<{}}  {:>5}  {:<6}  {}\n", c.nickname, nameWidth, c.actor, bots::OutcomeName(c.result),
                           eliminated);
    }
    return out;
}

}  // namespace vorrel::app
