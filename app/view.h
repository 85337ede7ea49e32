// `vorrel view FILE -o OUT`: a replay file turned into one self-contained HTML page that plays the
// match, the page built into the program with the replay's JSON put in its data element. The
// whole file is read and checked first and the page is written through a temporary file, so a
// bad replay leaves no page behind.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/options.h"

namespace vorrel::app {

/// The page's text as built into the program, with its one data placeholder.
std::string_view ReplayPageTemplate();

/// The page playing `replay` (a checked replay document). Its JSON is written so that it cannot
/// end the script element holding it ("<" and the line and paragraph separators as escapes).
std::string ReplayPage(const nlohmann::json& replay);

/// Writes the page for `replay` to `path`; false with `error` set when it cannot.
bool WritePage(const std::string& path, const nlohmann::json& replay, std::string& error);

/// 0 with the page written; kExitBadOptions after one line on `err` when the replay is not one
/// (`vorrel: FILE: what is wrong`); 1 when the page cannot be written.
int RunView(const ViewOptions& options, std::FILE* out, std::FILE* err);

}  // namespace vorrel::app
