#pragma once
// Files by the names the tools hold, and what the system tells of an open file. The portable
// rules are in files.cpp, the system calls in files_posix.cpp and files_windows.cpp.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A name is held in std::string: UTF-8 on Windows, whose file calls take UTF-16, the bytes of the
// name elsewhere. On Windows a full path of 260 characters or more reaches the file calls in the
// long form ("\\?\C:\...", "\\?\UNC\server\share\..."), which they take at any length.

// The path of `name` for the std::filesystem calls; false when `name` is no valid UTF-8 on
// Windows, where it names no file.
bool path_from_name(std::string_view name, std::filesystem::path& path);

// `name` (not empty) joined to the working folder, as reports show it: "." and repeated
// separators left out, ".." kept, since after a symbolic link to a folder ".." leads where the
// link points. A name that cannot be resolved is given as it is.
std::string full_path(std::string_view name);

// std::fopen by `name`; null with errno set (EINVAL: no valid UTF-8 on Windows). For "rb" the
// opening never waits: a named pipe opens at once, for its kind to be refused.
std::FILE* open_file(std::string_view name, const char* mode);

// Opens `name` to read in binary mode as std::fopen does, a named pipe waiting for its writer;
// a folder, which some systems would open, is refused.
std::FILE* open_for_reading(std::string_view name);

// Opens `name` to write in binary mode without cutting it: an existing file, or the file at the
// end of its symbolic links, as it is; a missing one made by a no-overwrite create, so that
// `created` is true only for a file this opening made. Never waits: a named pipe that no program
// reads fails with ENXIO. Null with errno set when the file cannot be opened.
std::FILE* open_for_writing(std::string_view name, bool& created);

// Reads up to `count` bytes from `offset` without using or moving the stream's position, so that
// threads may read one opening at once: the bytes read, fewer only at the end, or -1.
std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count);

// What tells whether an open file changed. The status-change time moves also when a rewrite gives
// the file its old modification time back (cp -p, rsync -t --inplace), and when the file gets a
// new name, loses one or gets new access rights.
struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  std::int64_t changed = 0;   // likewise; 0 where the system keeps none (FAT)
  bool operator==(const FileState&) const = default;
};
bool file_state(std::FILE* file, FileState& state);

// Empties the open file itself, never another put under its name meanwhile. Nothing may be
// buffered in the stream.
bool truncate_to_empty(std::FILE* stream);

// True for a regular file on disk, not a pipe, a terminal or another device.
bool is_regular_file(std::FILE* stream);

// Waits until no other process holds the advisory lock of the whole file (open for writing) and
// takes it, so that runs writing one file take turns; false when the file system keeps no locks.
// Closing the file gives it up too.
bool lock_file(std::FILE* stream);
void unlock_file(std::FILE* stream);

// What tells an open file from every other: the system's numbers (device and inode, or volume
// serial number and file index), and where the file system may number files itself (FUSE without
// inode numbers of its own, overlayfs, network file systems: all but those known to keep a file's
// own numbers) also its state and a digest of its first and last 64 KiB, none when the opening
// cannot read (to write only).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool numbers_may_differ = false;
  FileState state;
  std::optional<std::uint64_t> digest;
};

// One file by the system's numbers, or, where either file system may number files itself, by a
// state equal to the last unit of both times (sshfs gives whole seconds) and the same digest
// where both are known.
bool one_file(const FileIdentity& first, const FileIdentity& second);

// False for a pipe, a terminal or a device, which writing could not replace, or when the system
// cannot tell.
bool disk_file_identity(std::FILE* stream, FileIdentity& identity);

// What a name leads to now, for a file to be written there, through any symbolic links, also to
// no file yet; looked up without making, cutting or waiting for anything.
struct NameTarget {
  enum class Kind {
    kFile,     // an existing regular file, whose identity is `identity`
    kMissing,  // no file yet: the writing would make `leaf` in the folder numbered `identity`
    kOther,    // a folder, a device, a pipe, or nothing that a writing could make
  };
  Kind kind = Kind::kOther;
  FileIdentity identity;
  std::string leaf;
  bool folder_folds_case = false;  // the folder finds `leaf` in any case (Windows, macOS, FAT)
  // The errno of the writing as far as the look can tell (no right to write, a folder, a folder
  // of the path missing, a name too long), 0 when nothing stands in its way; a device or a pipe
  // is left to the writing.
  int error = 0;
};
NameTarget look_up_for_writing(std::string_view name);

// One existing file (one_file), or one missing file: the same name in the same folder, in any
// case where the folder folds case.
bool one_target(const NameTarget& first, const NameTarget& second);

// True when the name leads to the open file whose identity is `file`.
bool leads_to(const NameTarget& target, const FileIdentity& file);

}  // namespace platform
