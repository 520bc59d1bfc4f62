#pragma once
// Moving a C library stream to a byte offset of any size.

#include <cstdint>
#include <cstdio>

namespace platform {

// Moves `file` to `offset` bytes from its start; false when the stream cannot go there. On
// Windows std::fseek takes 32-bit offsets, which would stop short of 2 GiB.
bool seek_file(std::FILE* file, std::int64_t offset);

}  // namespace platform
