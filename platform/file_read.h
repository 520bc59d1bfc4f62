#pragma once
// Reading bytes at an offset of an open file, for several readers of one opening at once.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// Reads up to `count` bytes from `offset` of the open file into `bytes`, without using or
// moving the stream's own position: threads may each read their part of the file at once.
// Gives the number of bytes read, fewer than `count` only at the end of the file, or -1 when
// the read fails.
std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count);

}  // namespace platform
