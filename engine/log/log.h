// The diagnostic log. Off by default; a run or a test turns it on and may capture its lines.
// The log belongs to the current client context, so two clients never mix their lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorrel {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    bool enabled = false;
    LogLevel minimum = LogLevel::Info;
    /// When set, lines are kept in `captured` instead of written to stderr.
    bool capture = false;
    std::vector<LogLine> captured;
    /// Prefix printed before every line written to stderr (the client's name).
    std::string prefix;

    void Write(LogLevel level, std::string_view text);
    /// Whether a line of `level` would be kept; lets a per-frame caller skip building the text.
    bool Writes(LogLevel level) const { return enabled && level >= minimum; }
    bool Contains(std::string_view fragment) const;
};

/// The log of the current client context; lines written with no context go to a process log.
Log& CurrentLog();

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

}  // namespace vorrel
