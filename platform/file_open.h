#pragma once
// Opening a file with the C library by the name the tools hold (see file_name.h).

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace platform {

// std::fopen by `name` with `mode`; on Windows by the Unicode name. Null with errno set when the
// file cannot be opened; EINVAL when `name` is no valid UTF-8 on Windows. For reading ("rb") the
// opening never waits: a named pipe opens at once, for its kind to be refused.
std::FILE* open_file(std::string_view name, const char* mode);

// std::fopen by a path, on Windows by its Unicode name: the opening that std::ifstream and
// std::ofstream make, a named pipe waiting for its other end as ever.
std::FILE* open_path(const std::filesystem::path& path, const char* mode);

}  // namespace platform
