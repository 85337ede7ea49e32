// Everything written so far to a temporary file standing in for stdout or stderr.
#pragma once

#include <cstdio>
#include <string>

namespace vorrel::testing {

inline std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

}  // namespace vorrel::testing
