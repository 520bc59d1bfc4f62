#pragma once
// Whether two files are one and the same file, asked of the files themselves: whatever names,
// spellings, links, bind mounts or case rules lead to them.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace platform {

// What the system knows an open file by: device and inode, or on Windows volume serial number
// and file index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the open file when it is a file on disk; false for a pipe, a terminal or a
// device (the null device is no file that writing could replace), or when the system cannot
// tell.
bool disk_file_identity(std::FILE* stream, FileIdentity& identity);

// True when both names name one existing file or folder, through any spelling or link; false
// when either does not exist, when they are devices, or when the system cannot tell. On Windows
// asked of the files themselves, at any length of path (file_name.h): the C library's status
// call, on which std::filesystem::equivalent stands there, refuses the long form of a path.
bool same_named_file(std::string_view first, std::string_view second);

}  // namespace platform
