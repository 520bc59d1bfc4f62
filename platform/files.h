#pragma once
// Files by the names the tools hold, and what the system tells of an open file: opening,
// reading at an offset, state, truncation, kind, lock, identity and full path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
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

// `name` (not empty) joined to the working directory: the name as the system looks it up, with
// "." and repeated separators left out but every ".." kept, since after a symbolic link to a
// folder ".." leads where the link points, not back. On Windows, whose own calls take ".." away
// from the text of a name, by the wide full-path call, given in UTF-8. A name that cannot be
// resolved is given as it is, and one that is no valid UTF-8 on Windows likewise.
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

// Opens the named file for writing in binary mode without cutting it. An existing file, or the
// file at the end of its symbolic links, is opened as it is; a missing one is made by a
// no-overwrite create (O_CREAT | O_EXCL, CREATE_NEW), so that `created` is true only for a file
// this opening made, never for one another program made in between. The opening never waits: a
// named pipe that no program reads fails with errno ENXIO instead of waiting for a reader. Null
// with errno set when the file cannot be opened.
std::FILE* open_for_writing(std::string_view name, bool& created);

// Reading bytes at an offset of an open file, for several readers of one opening at once.

// Reads up to `count` bytes from `offset` of the open file into `bytes`, without using or
// moving the stream's own position: threads may each read their part of the file at once.
// Gives the number of bytes read, fewer than `count` only at the end of the file, or -1 when
// the read fails.
std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count);

// The size, the modification time and the status-change time of an open file, to tell whether
// it changed while it was read. The status-change time moves also when a rewrite gives the file
// its old modification time back (cp -p, touch -r, rsync -t --inplace), and when the file gets a
// new name, loses one or gets new access rights.

struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  std::int64_t changed = 0;   // the status-change time, likewise; 0 where the system has none
  bool operator==(const FileState&) const = default;
};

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

// What tells an open file from every other. First the system's numbers: device and inode, or on
// Windows volume serial number and file index. Where the file system may number the files
// itself, so that one file shows other numbers under another name or another mount (FUSE
// without inode numbers of its own, overlayfs, network file systems: every file system but those
// whose numbers are known to follow the file), also its state and a digest of its contents.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool numbers_may_differ = false;  // the file system is not known to number files by themselves
  FileState state;
  // Of its first and last 64 KiB (of all of it when shorter), where numbers may differ; none when
  // the file cannot be read through the opening that gave the identity (opened to write only).
  std::optional<std::uint64_t> digest;
};

// True when both are one file: by the system's numbers, or, where either file system may number
// files itself, by a state that is the same to the last unit of both times (sshfs gives whole
// seconds) and the same digest where both are known. A hard link made under another name and the
// same name in another case are one file either way.
bool one_file(const FileIdentity& first, const FileIdentity& second);

// The identity of the open file when it is a file on disk; false for a pipe, a terminal or a
// device (the null device is no file that writing could replace), or when the system cannot
// tell.
bool disk_file_identity(std::FILE* stream, FileIdentity& identity);

// What a name leads to now, for a file to be written there: looked up without making, cutting or
// waiting for anything, through any symbolic links, also those that lead to no file yet.
struct NameTarget {
  enum class Kind {
    kFile,     // an existing regular file, whose identity is `identity`
    kMissing,  // no file yet: the writing would make `leaf` in the folder whose numbers are
               // `identity` (device and index only)
    kOther,    // a folder, a device, a pipe, or nothing that a writing could make
  };
  Kind kind = Kind::kOther;
  FileIdentity identity;
  std::string leaf;
  bool folder_folds_case = false;  // the folder finds `leaf` in any case (Windows, macOS, FAT)
  // The errno with which the writing would fail as far as the look can tell (no right to write
  // the file or to make one in its folder, a folder, a folder of the path missing, a name too
  // long), 0 when nothing stands in its way. A device or a pipe is left to the writing.
  int error = 0;
};
NameTarget look_up_for_writing(std::string_view name);

// True when two names lead to one file: one existing file (one_file), or one missing file, the
// same name in the same folder (in any case where the folder folds case).
bool one_target(const NameTarget& first, const NameTarget& second);

// True when the name leads to the open file whose identity is `file`.
bool leads_to(const NameTarget& target, const FileIdentity& file);

// True when both names name one existing regular file, through any spelling or link (one_file);
// false when either does not exist, is no regular file, or the system cannot tell. On Windows
// asked of the files themselves, at any length of path (wide_file_path).
bool same_named_file(std::string_view first, std::string_view second);

}  // namespace platform
