// Whether a write left a temporary file ("<name>.tmp-...") beside the file it was writing.
#pragma once

#include <filesystem>
#include <string>

namespace vorrel::testing {

inline bool TemporaryFileBeside(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().starts_with(prefix)) return true;
    return false;
}

}  // namespace vorrel::testing
