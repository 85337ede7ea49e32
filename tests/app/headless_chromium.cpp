/*
 * Starts Chromium as a child process for each page, waits for it to end and collects what it left
 * in files. DumpDom and Screenshot differ only in the switches they hand to Run, which builds the
 * command line, passes it to RunProgram and reads both output files back into a BrowserRun. The
 * run counter keeps the files of one object apart, so objects that run at the same time need a
 * workDir each.
 */
#include "headless_chromium.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "file_text.h"

extern char** environ;

namespace vorrel::testing {

int RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
               const std::filesystem::path& err) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The spawn call wants an array of char pointers ended by a null one. The pointers borrow the
    // strings in argv, which outlives the call.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that error is retried.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by a signal has no exit status of its own, so it gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::filesystem::path> FindChromium() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry, as in "/bin::/usr/bin", would otherwise make a candidate relative to the
        // current folder.
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / "chromium";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

HeadlessChromium::HeadlessChromium(std::filesystem::path binary, std::filesystem::path workDir)
    : binary(std::move(binary)), workDir(std::move(workDir)) {}

BrowserRun HeadlessChromium::DumpDom(const std::string& url, int budgetMs) {
    return Run({"--dump-dom"}, url, budgetMs);
}

BrowserRun HeadlessChromium::Screenshot(const std::string& url, const std::filesystem::path& png, int budgetMs) {
    return Run({"--screenshot=" + png.string(), "--window-size=1280,800", "--hide-scrollbars"}, url, budgetMs);
}

BrowserRun HeadlessChromium::Run(const std::vector<std::string>& action, const std::string& url, int budgetMs) {
    // Counting up first makes "chromium-1" the first name; profile, output and log share it.
    const std::string run = "chromium-" + std::to_string(++runs);
    const std::filesystem::path profile = workDir / (run + "-profile");
    const std::filesystem::path out = workDir / (run + ".out");
    const std::filesystem::path err = workDir / (run + ".log");
    // A browser that hangs is stopped, so that a broken page fails the test instead of stalling it.
    std::vector<std::string> argv = {
        "timeout", "--kill-after=10", "120", binary.string(), "--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
        "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
        "--user-data-dir=" + profile.string(), "--enable-logging=stderr", "--v=0",
        "--virtual-time-budget=" + std::to_string(budgetMs),
    };
    // Chromium refuses to run as root inside its sandbox.
    if (geteuid() == 0) argv.push_back("--no-sandbox");
    argv.insert(argv.end(), action.begin(), action.end());
    argv.push_back(url);

    BrowserRun result;
    // The program started is `timeout`, so the status is the one it reports; -1 also covers
    // `timeout` itself not being found.
    result.status = RunProgram(argv, out, err);
    result.output = ReadFile(out);
    result.log = ReadFile(err);
    std::istringstream lines(result.log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("CONSOLE") != std::string::npos || line.find("Uncaught") != std::string::npos)
            result.console.push_back(line);
    return result;
}

std::string FileUrl(const std::filesystem::path& path, const std::string& fragment) {
    std::string url = "file://" + std::filesystem::absolute(path).string();
    if (!fragment.empty()) url += "#" + fragment;
    return url;
}

}  // namespace vorrel::testing
