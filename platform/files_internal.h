#pragma once
// Inside platform: what the portable files.cpp shares with files_posix.cpp and files_windows.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "files.h"

namespace platform {

#ifdef _WIN32
using NativeFile = void*;  // a HANDLE
#else
using NativeFile = int;  // a file descriptor
#endif

// read_at on the system's own handle of the open file.
std::int64_t read_native_at(NativeFile file, std::int64_t offset, char* bytes, std::size_t count);

// FileIdentity::digest of an open file of `size` bytes; none when a read fails.
std::optional<std::uint64_t> contents_digest(NativeFile file, std::int64_t size);

// True when two missing files would be made under one name in their folder.
bool same_leaf(const NameTarget& first, const NameTarget& second);

}  // namespace platform
