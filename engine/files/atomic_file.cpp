/*
 * Fills a temporary file, syncs it when asked, closes it and renames it over the target, going on
 * to the next step only while the earlier ones succeeded. Once the file is open it is closed even
 * after a failed write. The errno of the first failure ends up in the message.
 */
#include "engine/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace vorrel {

namespace {

// One write may take only part of the data: if 4 of 10 bytes go out, the next pass sends 6 from
// data + 4. Empty contents succeed without a write.
bool WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string_view what,
                         bool durable, std::string& error) {
    auto fail = [&](int cause) {
        error = fmt::format("cannot write the {} to {}: {}", what, path.string(), std::strerror(cause));
        return false;
    };
    std::string temporary = path.string() + ".tmp-XXXXXX";
    // Replaces the X's in place, so from here on the string names the real file.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return fail(errno);
    bool ok = WriteAll(fd, contents) && (!durable || fsync(fd) == 0);
    // Saved before close and unlink, which may overwrite errno.
    int cause = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return fail(cause);
    }
    if (durable) {
        // A bare file name has no parent path, so the current folder is synced.
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return true;
}

}  // namespace vorrel
