// A headless Chromium driven from a test: the DOM of a page after its scripts ran, or a
// screenshot of it, with what the page wrote to its console. Every run gets a profile folder of
// its own, so tests may run side by side.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorrel::testing {

/// Runs `argv` (the program found on PATH) with its output and errors written to the files
/// given, and waits for it; its exit status, or -1 when it could not start or did not exit.
int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
               const std::filesystem::path& err);

/// Where `chromium` is on PATH; none when it is not installed.
std::optional<std::filesystem::path> FindChromium();

struct BrowserRun {
    /// The browser's exit status; 124 when it was stopped for taking over two minutes.
    int status = -1;
    /// What the browser printed: the DOM for DumpDom.
    std::string output;
    /// The lines of its log that come from the page: console messages and uncaught errors.
    std::vector<std::string> console;
    /// The whole log, for a failure message.
    std::string log;
};

class HeadlessChromium {
public:
    /// `workDir` must exist; profiles and logs go below it.
    HeadlessChromium(std::filesystem::path binary, std::filesystem::path workDir);

    /// The page's DOM once it has had `budgetMs` of virtual time to run.
    BrowserRun DumpDom(const std::string& url, int budgetMs = 3000);
    /// A 1280x800 screenshot of the page to `png`.
    BrowserRun Screenshot(const std::string& url, const std::filesystem::path& png, int budgetMs = 3000);

private:
    BrowserRun Run(const std::vector<std::string>& action, const std::string& url, int budgetMs);

    std::filesystem::path binary;
    std::filesystem::path workDir;
    int runs = 0;
};

/// A file: URL of an absolute path, with `fragment` (without '#') when not empty.
std::string FileUrl(const std::filesystem::path& path, const std::string& fragment = "");

}  // namespace vorrel::testing
