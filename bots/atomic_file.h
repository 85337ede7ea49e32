// Writing a whole file so that a reader never sees half of it: into a temporary file beside it,
// then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace vorrel::bots {

/// False with `error` ("cannot write the <what> to <file>") when it cannot be written; the
/// temporary file is gone either way.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string_view what,
                         std::string& error);

}  // namespace vorrel::bots
