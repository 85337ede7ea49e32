/*
 * Stages the bytes in a sibling file and replaces the target only once they are written, setting
 * `error` on failure and leaving it untouched on success.
 */
#include "bots/atomic_file.h"

#include <cstdio>
#include <fmt/format.h>
#include <fstream>

namespace vorrel::bots {

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string_view what,
                         std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Closing flushes the buffer, so a full disk shows in the check below, as does a failed
        // open.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = fmt::format("cannot write the {} to {}", what, temporary);
            return false;
        }
    }
    // Until this succeeds, `path` keeps its earlier contents.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = fmt::format("cannot write the {} to {}", what, path);
        return false;
    }
    return true;
}

}  // namespace vorrel::bots
