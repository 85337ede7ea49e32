#include "app/view.h"

#include "bots/replay_file.h"
#include "engine/files/atomic_file.h"

namespace vorrel::app {

namespace {

constexpr std::string_view kPlaceholder = "__VORREL_REPLAY_DATA__";

// JSON text that can stand inside a script element: no "<" (so no "</script>" or "<!--"), and
// no raw U+2028 or U+2029, which older script parsers take for line ends.
std::string ForScriptElement(std::string_view json) {
    std::string out;
    out.reserve(json.size() + json.size() / 16);
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '\xe2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xa8' || json[i + 2] == '\xa9')) {
            out += json[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string ReplayPage(const nlohmann::json& replay) {
    const std::string_view page = ReplayPageTemplate();
    // The build checks that the page holds the placeholder exactly once.
    const size_t at = page.find(kPlaceholder);
    std::string out(page.substr(0, at));
    out += ForScriptElement(bots::ReplayText(replay));
    out += page.substr(at + kPlaceholder.size());
    return out;
}

bool WritePage(const std::string& path, const nlohmann::json& replay, std::string& error) {
    return WriteFileAtomically(path, ReplayPage(replay), "page", false, error);
}

int RunView(const ViewOptions& options, std::FILE* out, std::FILE* err) {
    std::string error;
    const std::optional<nlohmann::json> replay = bots::ReadReplay(options.replayPath, error);
    if (!replay) {
        std::fprintf(err, "vorrel: %s: %s\n", options.replayPath.c_str(), error.c_str());
        return kExitBadOptions;
    }
    if (!WritePage(options.pagePath, *replay, error)) {
        std::fprintf(err, "vorrel: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(out, "vorrel view: %s, %zu frames, written to %s\n", options.replayPath.c_str(),
                 replay->at("frames").size(), options.pagePath.c_str());
    return 0;
}

}  // namespace vorrel::app
