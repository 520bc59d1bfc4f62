#pragma once
// Files by the names the tools hold, and what the system tells of an open file: opening,
// reading at an offset, state, truncation, kind, lock, identity and full path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// File names as both tools hold them, in std::string: UTF-8 on Windows, whose file calls take
// UTF-16 names, and the bytes of the name elsewhere, as the system takes them.

// The path of the file named `name`, for the std::filesystem calls and the file streams; false
// when `name` is not valid UTF-8 on Windows, where it then names no file. On Windows it is the
// path of wide_file_path.
bool path_from_name(std::string_view name, std::filesystem::path& path);

#ifdef _WIN32
// The UTF-16 path by which the Windows file calls reach the file named `name`: the name itself,
// or, when its full path is too long for those calls (260 characters or more), that full path
// in the long form "\\?\C:\..." or "\\?\UNC\server\share\...", which they take at any length
// without the system's long-path setting. Reports keep showing the usual full path (full_path).
// False when `name` is not valid UTF-8.
bool wide_file_path(std::string_view name, std::wstring& wide);
#endif

// The full path of a file name, as reports show it.

// `name` (not empty) resolved in the working directory, with "." and ".." removed; on Windows
// by the wide full-path call, given in UTF-8. A name that cannot be resolved is only
// normalised, and one that is no valid UTF-8 on Windows is given as it is.
std::string full_path(std::string_view name);

#ifdef _WIN32
// `name` resolved in the working directory by the system's full-path call, at any length;
// `name` itself when it cannot be resolved.
std::wstring resolved_wide_path(const std::wstring& name);
#endif

// Opening a file with the C library by the name the tools hold (see path_from_name).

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

// Reading bytes at an offset of an open file, for several readers of one opening at once.

// Reads up to `count` bytes from `offset` of the open file into `bytes`, without using or
// moving the stream's own position: threads may each read their part of the file at once.
// Gives the number of bytes read, fewer than `count` only at the end of the file, or -1 when
// the read fails.
std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count);

// The size, the modification time and the status-change time of an open file, to tell whether
// it changed while it was read. The status-change time moves also when a rewrite gives the file
// its old modification time back (cp -p, touch -r, rsync -t --inplace).

struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  std::int64_t changed = 0;   // the status-change time, likewise; 0 where the system has none
};

// How the file changed between two states: not at all; only in its status-change time, which
// a write that gave the old modification time back moves, but so does a new name, a removed
// one or new access rights; or in its size or modification time, which only a write moves.
enum class StateChange { kNone, kStatusOnly, kWritten };
StateChange state_change(const FileState& before, const FileState& after);

// The state of the open file; false when the system cannot tell.
bool file_state(std::FILE* file, FileState& state);

// Cutting a file's old contents through the open file itself: a file renamed or replaced by name
// meanwhile is never the one cut.

// Empties the open file; false when that fails. Nothing may be buffered in the stream.
bool truncate_to_empty(std::FILE* stream);

// What kind of file an open stream reads or writes: a regular file on disk, or something else
// (a pipe, a terminal, a device).

// True when the open file is a regular file on disk, not a pipe, a terminal or another device.
bool is_regular_file(std::FILE* stream);

// An advisory lock on a whole open file, so that runs writing the same file at once take turns.

// Waits until no other process holds the lock of the open file and takes it; false when the
// file system keeps no locks. The stream must be open for writing.
bool lock_file(std::FILE* stream);

// Gives the lock up again; closing the file does so too.
void unlock_file(std::FILE* stream);

// Whether two files are one and the same file, asked of the files themselves: whatever names,
// spellings, links, bind mounts or case rules lead to them.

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
// asked of the files themselves, at any length of path (wide_file_path): the C library's status
// call, on which std::filesystem::equivalent stands there, refuses the long form of a path.
bool same_named_file(std::string_view first, std::string_view second);

}  // namespace platform
