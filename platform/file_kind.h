#pragma once
// What kind of file an open stream reads or writes: a regular file on disk, or something else
// (a pipe, a terminal, a device).

#include <cstdio>

namespace platform {

// True when the open file is a regular file on disk, not a pipe, a terminal or another device.
bool is_regular_file(std::FILE* stream);

}  // namespace platform
