// The preference file as it is found on a device: whatever its bytes, the store reads it (or
// moves it aside and starts empty) without failing, and a file the store writes itself reads
// back whole, never as damaged.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/context.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    // The process id in the name keeps harnesses running side by side out of each other's files.
    // Being static, the path stays the same for every input of a process.
    static const fs::path folder = fs::temp_directory_path() / ("vorrel-prefs-fuzz-" + std::to_string(getpid()));
    return folder;
}

bool AnythingMovedAside() {
    for (const auto& entry : fs::directory_iterator(Folder()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
    return false;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "prefs_file: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vorrel::ClientContext client("prefs-fuzz", 1);
    std::error_code error;
    // Files left by the previous input, moved-aside ones included, would otherwise be counted by
    // AnythingMovedAside for this one.
    fs::remove_all(Folder(), error);
    fs::create_directories(Folder());
    const std::string path = (Folder() / "prefs.json").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    vorrel::Prefs found(client);
    found.SetFilePath(path);
    // Read before the store writes, these are the values the second store must give back.
    const int coins = found.GetInt("LocalCoin");
    const float volume = found.GetFloat("MusicVolume");
    const std::string nickname = found.GetString("MG_NickName");
    found.SetInt("FuzzRuns", found.GetInt("FuzzRuns") + 1);
    // A failed write is accepted only if something was moved aside; with the input still in place
    // it counts as a failure.
    if (!found.LastWriteSucceeded() && !AnythingMovedAside()) Fail("a readable file could not be written over");
    if (!found.LastWriteSucceeded()) return 0;

    // The input itself may already have been moved aside, so only a change from here on is put
    // down to the file just written.
    const bool movedAsideBefore = AnythingMovedAside();
    vorrel::Prefs written(client);
    written.SetFilePath(path);
    if (AnythingMovedAside() != movedAsideBefore) Fail("the store's own file reads as damaged");
    // NaN differs from itself, so a plain comparison would report a NaN volume as changed; two
    // NaNs count as equal here.
    const float volumeAgain = written.GetFloat("MusicVolume");
    if (written.GetInt("LocalCoin") != coins || written.GetString("MG_NickName") != nickname ||
        !(volumeAgain == volume || (volumeAgain != volumeAgain && volume != volume)))
        Fail("a value changed between writing the file and reading it back");
    return 0;
}
