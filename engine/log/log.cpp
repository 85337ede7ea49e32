/*
 * Sends each line to the current context's log, or to one process-wide log without a context,
 * where it is dropped, captured or printed to stderr.
 */
#include "engine/log/log.h"

#include <cstdio>

#include "engine/core/context.h"

namespace vorrel {

void Log::Write(LogLevel level, std::string_view text) {
    if (!Writes(level)) return;
    if (capture) {
        captured.push_back({level, std::string(text)});
        return;
    }
    // Indexed by the LogLevel value, so the order must match the enum: Warning is 1 and picks
    // "warning".
    static const char* const names[] = {"info", "warning", "error"};
    // The length is passed along because a string_view need not end in a null.
    std::fprintf(stderr, "%s[%s] %.*s\n", prefix.c_str(), names[static_cast<int>(level)],
                 static_cast<int>(text.size()), text.data());
}

// Searches captured lines only, so it is false while nothing has been captured.
bool Log::Contains(std::string_view fragment) const {
    for (const auto& line : captured)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

Log& CurrentLog() {
    static Log processLog;
    ClientContext* ctx = ClientContext::Current();
    return ctx ? ctx->log : processLog;
}

void LogInfo(std::string_view text) { CurrentLog().Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { CurrentLog().Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { CurrentLog().Write(LogLevel::Error, text); }

}  // namespace vorrel
