#pragma once
// What an open file is, and cutting its old contents through the open file itself: a file
// renamed or replaced by name meanwhile is never the one cut.

#include <cstdio>

namespace platform {

// True when the open file is a regular file on disk, not a pipe, a terminal or another device.
bool is_regular_file(std::FILE* stream);

// Empties the open file; false when that fails. Nothing may be buffered in the stream.
bool truncate_to_empty(std::FILE* stream);

}  // namespace platform
