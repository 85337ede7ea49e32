// Writing a whole file so that a reader never sees half of it: the contents go into a temporary
// file of a name of its own beside it, which is then renamed over it. The file holds either its
// old contents or the new ones, and two writers of the same file never share a temporary file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorrel {

/// False with `error` ("cannot write the <what> to <path>: <reason>") when it cannot be written;
/// the temporary file is gone either way and the folder must exist. `durable` also flushes the
/// file to disk before the rename, and the folder after, so that the rename survives a crash.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string_view what,
                         bool durable, std::string& error);

}  // namespace vorrel
