#pragma once
// Files by the names the tools hold, and what the system tells of an open file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Names are UTF-8 on Windows, turned into UTF-16 for its calls (a full path of 260 characters or
// more in the long form "\\?\...", taken at any length); elsewhere the name's bytes.

// The path for the std::filesystem calls; false for a name that is no valid UTF-8 on Windows.
bool path_from_name(std::string_view name, std::filesystem::path& path);

// `name` joined to the working folder, as reports show it: "." left out, ".." kept, since after
// a symbolic link to a folder it leads where the link points. Unresolvable: `name` as it is.
std::string full_path(std::string_view name);

// Opens `name` to read in binary mode, null with errno set; never waits: a named pipe opens at
// once, for its kind to be refused.
std::FILE* open_without_waiting(std::string_view name);

// Opens `name` to read in binary mode, a named pipe waiting for its writer; refuses a folder.
std::FILE* open_for_reading(std::string_view name);

// Opens `name` to write in binary mode without cutting it; a missing file, also at the end of a
// symbolic link, is made by a no-overwrite create, so that `created` tells a file this opening
// made. Never waits: a named pipe that no program reads fails with ENXIO.
std::FILE* open_for_writing(std::string_view name, bool& created);

// Reads at `offset` without using or moving the stream's position, so that threads may read one
// opening at once: the bytes read, fewer only at the end, or -1.
std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count);

// The status-change time moves also when a rewrite gives back the old modification time (cp -p,
// rsync -t --inplace), and when the file is renamed, linked or given new rights.
struct FileState {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own units: only compared, never shown
  std::int64_t changed = 0;   // likewise; 0 where the system keeps none (FAT)
  bool operator==(const FileState&) const = default;
};
bool file_state(std::FILE* file, FileState& state);

// Cuts the open file itself, never another put under its name; nothing may be buffered.
bool truncate_to_empty(std::FILE* stream);

// A regular file on disk, not a pipe, a terminal or another device.
bool is_regular_file(std::FILE* stream);

// The advisory lock of the whole file open for writing, waited for, so that runs writing one file
// take turns; false where the file system keeps none. Closing the file gives it up too.
bool lock_file(std::FILE* stream);
void unlock_file(std::FILE* stream);

// The system's numbers of a file, and where the file system may number files itself (FUSE
// without inode numbers of its own, overlayfs, network file systems) also its state and a
// digest of its first and last 64 KiB, unless the opening cannot read.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool numbers_may_differ = false;
  FileState state;
  std::optional<std::uint64_t> digest;
};

// One file by the numbers, or where numbers may differ by the state to the last unit of both
// times (sshfs gives whole seconds) and the digest where both are known.
bool one_file(const FileIdentity& first, const FileIdentity& second);

// False for a pipe, a terminal or a device, which writing could not replace.
bool disk_file_identity(std::FILE* stream, FileIdentity& identity);

// What a name leads to now, through any symbolic links, for a file to be written there; the look
// makes, cuts and waits for nothing.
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
  int error = 0;  // the errno the writing would meet, as far as the look tells; 0 for none
};
NameTarget look_up_for_writing(std::string_view name);

// One existing file, or one missing file: one name in one folder, in any case where it folds case.
bool one_target(const NameTarget& first, const NameTarget& second);

}  // namespace platform
