#pragma once
// Inside platform: what the portable files.cpp shares with files_posix.cpp and files_windows.cpp,
// and the Windows handle of a C stream, which the console calls take too.

#include "files.h"

namespace platform {

#ifdef _WIN32
using NativeFile = void*;  // a HANDLE

NativeFile windows_handle(std::FILE* stream);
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
