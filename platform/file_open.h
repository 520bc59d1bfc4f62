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

// Opens the named file for writing in binary mode without cutting it, creating it when it is
// missing (through a symbolic link, the file it points to); `created` tells which. The opening
// never waits: a named pipe that no program reads fails with errno ENXIO instead of waiting for
// a reader. Null with errno set when the file cannot be opened.
std::FILE* open_for_writing(std::string_view name, bool& created);

// Closes a file that open_for_writing created and removes it again: the file itself, also when
// `name` is a link that led to it. Nothing else is removed: not a file that has meanwhile taken
// its place under the name.
void close_and_remove_created(std::FILE* stream, std::string_view name);

}  // namespace platform
