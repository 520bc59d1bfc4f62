#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "text_encoding.h"
#include "windows_handle.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/vfs.h>
#elif defined(__APPLE__)
#include <sys/mount.h>
#include <sys/param.h>
#endif
#endif

namespace platform {

#ifdef _WIN32

namespace {

constexpr std::wstring_view kLongForm = L"\\\\?\\";
constexpr std::wstring_view kLongFormOfShare = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDeviceForm = L"\\\\.\\";
constexpr std::wstring_view kShareForm = L"\\\\";

}  // namespace

bool wide_file_path(std::string_view name, std::wstring& wide) {
  if (!wide_from_utf8(name, wide)) return false;
  // A name already in the long or the device form is taken by the system as it stands.
  if (wide.empty() || wide.starts_with(kLongForm) || wide.starts_with(kDeviceForm)) return true;
  // The long form skips the system's own resolving, so it must hold the resolved full path:
  // what the ordinary calls would have made of the name (".." removed, "/" as "\").
  const std::wstring full = resolved_wide_path(wide);
  if (full.size() < MAX_PATH || full.starts_with(kDeviceForm)) return true;
  if (full.starts_with(kShareForm)) {
    wide = std::wstring(kLongFormOfShare) + full.substr(kShareForm.size());
  } else {
    wide = std::wstring(kLongForm) + full;
  }
  return true;
}

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  // Converted here, not by std::filesystem::path, which takes a narrow name in the ANSI code
  // page or byte by byte, depending on the library, and may throw on what it cannot convert.
  std::wstring wide;
  if (!wide_file_path(name, wide)) return false;
  path = std::move(wide);
  return true;
}

#else

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  path = std::string(name);
  return true;
}

#endif

#ifdef _WIN32

std::wstring resolved_wide_path(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  const auto resolve = [&] {
    return GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  };
  // A buffer too small gets the size needed, terminating null included; a path that fits gets
  // its length without it. Asked again while the working directory changes in between.
  DWORD length = resolve();
  while (length >= full.size()) {
    full.resize(length);
    length = resolve();
  }
  if (length == 0) return name;
  full.resize(length);
  return full;
}

std::string full_path(std::string_view name) {
  std::wstring wide_name;
  if (!wide_from_utf8(name, wide_name)) return std::string(name);
  const std::wstring full = resolved_wide_path(wide_name);
  // A device (NUL, CON, COM1) resolves to its device path, \\.\NUL, which has nothing to
  // normalise and would lose its "\\." if it were.
  if (full.starts_with(L"\\\\.\\")) return utf8_from_wide(full);
  return utf8_from_wide(std::filesystem::path(full).lexically_normal().native());
}

#else

namespace {

// The path without its "." parts and repeated separators, its ".." parts kept: a ".." after a
// symbolic link to a folder leads to the folder above the one linked to.
std::string without_dot_parts(std::string_view path) {
  std::string kept = path.starts_with('/') ? "/" : "";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!kept.empty() && !kept.ends_with('/')) kept += '/';
      kept += part;
    }
    start = end + 1;
  }
  // A name that ends as a folder's does ("sub/", "sub/.") keeps that end.
  if ((path.ends_with('/') || path.ends_with("/.")) && !kept.ends_with('/')) kept += '/';
  return kept;
}

}  // namespace

std::string full_path(std::string_view name) {
  if (name.starts_with('/')) return without_dot_parts(name);
  // The working directory read into room of its own, so that memory running out meanwhile
  // cannot leave the name unresolved: the C library's own room for it comes from malloc.
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) != nullptr) {
    return without_dot_parts(std::string(folder) + "/" + std::string(name));
  }
  const std::filesystem::path path{std::string(name)};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return without_dot_parts((error ? path : full).string());
}

#endif

#ifdef _WIN32

namespace {

std::FILE* open_wide(const std::wstring& wide_name, const wchar_t* mode) {
  return _wfopen(wide_name.c_str(), mode);
}

}  // namespace

std::FILE* open_file(std::string_view name, const char* mode) {
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) {
    errno = EINVAL;
    return nullptr;
  }
  // The mode is ASCII, so widening each character is its exact UTF-16 form.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return open_wide(wide_name, wide_mode.c_str());
}

std::FILE* open_for_writing(std::string_view name, bool& created) {
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) {
    errno = EINVAL;
    return nullptr;
  }
  created = false;
  // An existing file is opened for update, which keeps its contents, with its write position at
  // the start, where the cut puts the first record; a missing one is made only when no other
  // program has made it meanwhile, and then opened as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (std::FILE* existing = open_wide(wide_name, L"r+b")) return existing;
    if (errno != ENOENT) return nullptr;
    const int made = _wopen(wide_name.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_EXCL | _O_BINARY,
                            _S_IREAD | _S_IWRITE);
    if (made >= 0) {
      std::FILE* stream = _fdopen(made, "ab");
      if (stream == nullptr) _close(made);
      created = stream != nullptr;
      return stream;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

#else

namespace {

// The opening of a named pipe waits for the other end; without O_NONBLOCK a pipe that no
// program reads would hold the run for ever. Once open, every file is written as usual, waiting
// for a slow reader of a pipe.
std::FILE* stream_without_waiting(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* stream = nullptr;
  if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) stream = fdopen(fd, mode);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
}

constexpr int kWriting = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as fopen makes a file

// As many symbolic links in a row as the system itself follows.
constexpr int kMostLinks = 40;

// The part of `name` up to and including its last "/"; empty for a name in the working folder.
std::string folder_part(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The name that `name` leads to through the symbolic links at its end, the last of them maybe
// to a file that is not there: `name` itself when it is no link. The folders of its path are
// left to the system, which follows their links as it looks the name up. False with errno set
// when a link cannot be read or the links go round.
bool name_after_links(const std::string& name, std::string& final_name) {
  final_name = name;
  for (int links = 0;; ++links) {
    struct stat status = {};
    if (lstat(final_name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    if (links == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    // No link that the system follows holds a longer name than PATH_MAX.
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(final_name.c_str(), target.data(), target.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<std::size_t>(length));
    final_name = target.starts_with('/') ? target : folder_part(final_name) + target;
  }
}

}  // namespace

std::FILE* open_file(std::string_view name, const char* mode) {
  if (std::strcmp(mode, "rb") != 0) return std::fopen(std::string(name).c_str(), mode);
  // Opened without waiting: the opening of a named pipe would wait until some program opened it
  // to write, and one may be put in the file's place at any moment. Open, it is refused by its
  // kind; a regular file reads as ever once the flag is cleared again.
  return stream_without_waiting(open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC),
                                mode);
}

std::FILE* open_for_writing(std::string_view name, bool& created) {
  const std::string path(name);
  created = false;
  // A missing file, or one that a symbolic link leads to and that is not there, is made only when
  // no other program has made it meanwhile (EEXIST), and then opened as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), kWriting);
    if (fd >= 0 || errno != ENOENT) return stream_without_waiting(fd, "ab");
    std::string final_name;
    if (!name_after_links(path, final_name)) return nullptr;
    fd = open(final_name.c_str(), kWriting | O_CREAT | O_EXCL, kNewFileMode);
    if (fd >= 0) {
      created = true;
      return stream_without_waiting(fd, "ab");
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

#endif

std::FILE* open_path(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

#ifdef _WIN32

namespace {

std::int64_t read_handle_at(HANDLE handle, std::int64_t offset, char* bytes, std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    // The offset goes with each read; the handle's own position is not used.
    OVERLAPPED at = {};
    const auto position = static_cast<std::uint64_t>(offset) + total;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD read = 0;
    if (!ReadFile(handle, bytes + total, static_cast<DWORD>(count - total), &read, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (read == 0) break;
    total += read;
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  return read_handle_at(windows_handle(file), offset, bytes, count);
}

#else

namespace {

std::int64_t read_descriptor_at(int descriptor, std::int64_t offset, char* bytes,
                                std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    const ssize_t read = pread(descriptor, bytes + total, count - total,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(total)));
    if (read < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (read == 0) break;
    total += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  return read_descriptor_at(fileno(file), offset, bytes, count);
}

#endif

#ifdef _WIN32

namespace {

bool handle_state(HANDLE handle, FileState& state) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(handle, &information) == 0) return false;
  state.size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                         information.nFileSizeLow);
  state.modified =
      static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime);
  // The change time is known to the file systems that keep one (NTFS); FAT has none.
  FILE_BASIC_INFO basic = {};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0) {
    state.changed = basic.ChangeTime.QuadPart;
  }
  return true;
}

}  // namespace

bool file_state(std::FILE* file, FileState& state) {
  return handle_state(windows_handle(file), state);
}

#else

namespace {

void state_of(const struct stat& status, FileState& state) {
  state.size = static_cast<std::int64_t>(status.st_size);
#ifdef __APPLE__
  const struct timespec& modified = status.st_mtimespec;
  const struct timespec& changed = status.st_ctimespec;
#else
  const struct timespec& modified = status.st_mtim;
  const struct timespec& changed = status.st_ctim;
#endif
  state.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  state.changed = static_cast<std::int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
}

}  // namespace

bool file_state(std::FILE* file, FileState& state) {
  struct stat status = {};
  if (fstat(fileno(file), &status) != 0) return false;
  state_of(status, state);
  return true;
}

#endif

bool truncate_to_empty(std::FILE* stream) {
#ifdef _WIN32
  return _chsize_s(_fileno(stream), 0) == 0;
#else
  return ftruncate(fileno(stream), 0) == 0;
#endif
}

#ifdef _WIN32

bool is_regular_file(std::FILE* stream) {
  // Files and folders on disk are of the disk type; consoles, NUL, COM ports and pipes are not.
  return GetFileType(windows_handle(stream)) == FILE_TYPE_DISK;
}

#else

bool is_regular_file(std::FILE* stream) {
  struct stat status = {};
  return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

#endif

#ifdef _WIN32

namespace {

// The whole file, however long it grows: a range from offset 0 to the largest offset.
constexpr DWORD kWholeFile = MAXDWORD;

}  // namespace

bool lock_file(std::FILE* stream) {
  OVERLAPPED from_start = {};
  return LockFileEx(windows_handle(stream), LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeFile, kWholeFile,
                    &from_start) != 0;
}

void unlock_file(std::FILE* stream) {
  OVERLAPPED from_start = {};
  UnlockFileEx(windows_handle(stream), 0, kWholeFile, kWholeFile, &from_start);
}

#else

namespace {

// A write lock (or its release) on the whole file, however long it grows; waits for the lock.
int set_whole_file_lock(std::FILE* stream, short type) {
  struct flock whole = {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  int result = 0;
  do {
    result = fcntl(fileno(stream), F_SETLKW, &whole);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool lock_file(std::FILE* stream) { return set_whole_file_lock(stream, F_WRLCK) == 0; }

void unlock_file(std::FILE* stream) { set_whole_file_lock(stream, F_UNLCK); }

#endif

namespace {

constexpr std::int64_t kDigestWindow = std::int64_t{64} << 10;

// FNV-1a over the first and the last kDigestWindow bytes of a file of `size` bytes (over all of
// them when it is shorter than both), read by read_bytes(offset, bytes, count); none when a read
// fails. What it is for: telling two files apart where the file system's numbers cannot.
template <typename ReadBytes>
std::optional<std::uint64_t> contents_digest(std::int64_t size, const ReadBytes& read_bytes) {
  std::uint64_t digest = 0xcbf29ce484222325u;
  char block[4096];
  const auto add = [&](std::int64_t from, std::int64_t to) {
    while (from < to) {
      const auto count =
          static_cast<std::size_t>(std::min<std::int64_t>(to - from, std::int64_t{sizeof block}));
      const std::int64_t read = read_bytes(from, block, count);
      if (read <= 0) return false;
      for (std::int64_t i = 0; i < read; ++i) {
        digest ^= static_cast<unsigned char>(block[i]);
        digest *= 0x100000001b3u;
      }
      from += read;
    }
    return true;
  };
  const bool read = size <= 2 * kDigestWindow
                        ? add(0, size)
                        : add(0, kDigestWindow) && add(size - kDigestWindow, size);
  if (!read) return std::nullopt;
  return digest;
}

// ASCII letters compared without regard to case, for the folders of the systems that fold case
// but Windows.
[[maybe_unused]] bool same_ascii_in_any_case(std::string_view first, std::string_view second) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace

#ifdef _WIN32

namespace {

// The file systems whose file index is the file's own, whatever name or share leads to it.
bool numbers_may_differ(HANDLE handle) {
  wchar_t name[MAX_PATH + 1] = {};
  if (GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, name,
                                    MAX_PATH + 1) == 0) {
    return true;
  }
  const std::wstring_view file_system(name);
  return file_system != L"NTFS" && file_system != L"FAT" && file_system != L"FAT32" &&
         file_system != L"exFAT";
}

bool handle_identity(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !handle_state(handle, identity.state)) {
    return false;
  }
  identity.device = information.dwVolumeSerialNumber;
  identity.index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  identity.numbers_may_differ = numbers_may_differ(handle);
  identity.digest.reset();
  if (identity.numbers_may_differ) {
    identity.digest = contents_digest(identity.state.size, [handle](std::int64_t offset, char* bytes,
                                                                    std::size_t count) {
      return read_handle_at(handle, offset, bytes, count);
    });
  }
  return true;
}

// The named file or folder, opened with `access` (0: only to ask about it), shared with every
// other opening.
HANDLE open_existing(const std::wstring& wide, DWORD access) {
  return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The errno that the C library gives a failed opening for the system's `error`.
int errno_of_opening(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_INVALID_NAME:
      return EINVAL;
    default:
      return EACCES;
  }
}

// A missing file of the full path `full`: the folder it would be made in, and its name there.
void look_up_missing(const std::wstring& full, NameTarget& target) {
  const std::size_t separator = full.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator + 1 == full.size()) {
    target.error = ENOENT;
    return;
  }
  std::wstring folder = full.substr(0, separator);
  if (folder.ends_with(L':')) folder += L'\\';  // the root of a drive
  const HANDLE handle = open_existing(folder, 0);
  BY_HANDLE_FILE_INFORMATION information = {};
  const bool is_folder = handle != INVALID_HANDLE_VALUE &&
                         GetFileInformationByHandle(handle, &information) != 0 &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!is_folder) {
    target.error = ENOENT;
    return;
  }
  target.kind = NameTarget::Kind::kMissing;
  target.identity.device = information.dwVolumeSerialNumber;
  target.identity.index =
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  target.leaf = utf8_from_wide(full.substr(separator + 1));
  target.folder_folds_case = true;
}

bool same_leaf(const NameTarget& first, const NameTarget& second) {
  std::wstring a;
  std::wstring b;
  return wide_from_utf8(first.leaf, a) && wide_from_utf8(second.leaf, b) &&
         CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool disk_file_identity(std::FILE* stream, FileIdentity& identity) {
  return handle_identity(windows_handle(stream), identity);
}

NameTarget look_up_for_writing(std::string_view name) {
  NameTarget target;
  std::wstring wide;
  if (!wide_file_path(name, wide) || wide.empty()) {
    target.error = EINVAL;
    return target;
  }
  // Read where it may be, for the digest; else only asked about.
  HANDLE found = open_existing(wide, GENERIC_READ);
  if (found == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    found = open_existing(wide, 0);
  }
  if (found == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      look_up_missing(resolved_wide_path(wide), target);
    } else {
      target.error = errno_of_opening(error);
    }
    return target;
  }
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileType(found) == FILE_TYPE_DISK && GetFileInformationByHandle(found, &information) != 0 &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    target.error = EACCES;  // as the C library refuses to open a folder
  } else if (handle_identity(found, target.identity)) {
    target.kind = NameTarget::Kind::kFile;
    const HANDLE writing =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (writing == INVALID_HANDLE_VALUE) {
      target.error = errno_of_opening(GetLastError());
    } else {
      CloseHandle(writing);
    }
  }
  CloseHandle(found);
  return target;
}

#else

namespace {

// The file systems whose inode numbers are the files' own, whatever name or mount leads to them:
// those of local disks and of memory. Elsewhere (FUSE, overlayfs, NFS, SMB, 9p, ...) the numbers
// may be made up by the file system as it meets names.
#if defined(__EMSCRIPTEN__)
bool numbers_may_differ(int) { return false; }  // one file system, in memory
bool folder_folds_case(const std::string&) { return false; }
#elif defined(__linux__)
constexpr std::uint32_t kExt4 = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994,
                        kRamfs = 0x858458F6, kF2fs = 0xF2F52010, kZfs = 0x2FC12FC1, kFat = 0x4D44,
                        kExfat = 0x2011BAB0, kNtfs3 = 0x7366746E;

std::uint32_t file_system_type(const struct statfs& file_system) {
  return static_cast<std::uint32_t>(file_system.f_type);
}

bool numbers_may_differ(int descriptor) {
  struct statfs file_system = {};
  if (fstatfs(descriptor, &file_system) != 0) return true;
  switch (file_system_type(file_system)) {
    case kExt4: case kXfs: case kBtrfs: case kTmpfs: case kRamfs: case kF2fs: case kZfs:
    case kFat: case kExfat: case kNtfs3:
      return false;
    default:
      return true;
  }
}

bool folder_folds_case(const std::string& folder) {
  struct statfs file_system = {};
  if (statfs(folder.c_str(), &file_system) != 0) return false;
  const std::uint32_t type = file_system_type(file_system);
  return type == kFat || type == kExfat;
}
#elif defined(__APPLE__)
bool numbers_may_differ(int descriptor) {
  struct statfs file_system = {};
  if (fstatfs(descriptor, &file_system) != 0) return true;
  const std::string_view type(file_system.f_fstypename);
  return type != "apfs" && type != "hfs" && type != "msdos" && type != "exfat";
}

bool folder_folds_case(const std::string& folder) {
  return pathconf(folder.c_str(), _PC_CASE_SENSITIVE) == 0;
}
#else
bool numbers_may_differ(int) { return true; }
bool folder_folds_case(const std::string&) { return false; }
#endif

bool descriptor_identity(int descriptor, FileIdentity& identity) {
  struct stat status = {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  state_of(status, identity.state);
  identity.numbers_may_differ = numbers_may_differ(descriptor);
  identity.digest.reset();
  if (identity.numbers_may_differ) {
    identity.digest = contents_digest(
        identity.state.size, [descriptor](std::int64_t offset, char* bytes, std::size_t count) {
          return read_descriptor_at(descriptor, offset, bytes, count);
        });
  }
  return true;
}

// The folder of a missing file `final_name` and the name the file would have there.
void look_up_missing(const std::string& final_name, NameTarget& target) {
  const std::size_t slash = final_name.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? final_name : final_name.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : final_name.substr(0, slash);
  // A name that ends as a folder's can make no file.
  if (leaf.empty() || leaf == "." || leaf == "..") {
    target.error = EISDIR;
    return;
  }
  struct stat status = {};
  if (stat(folder.c_str(), &status) != 0) {
    target.error = errno;
    return;
  }
  if (!S_ISDIR(status.st_mode)) {
    target.error = ENOTDIR;
    return;
  }
  target.kind = NameTarget::Kind::kMissing;
  target.identity.device = static_cast<std::uint64_t>(status.st_dev);
  target.identity.index = static_cast<std::uint64_t>(status.st_ino);
  target.leaf = leaf;
  target.folder_folds_case = folder_folds_case(folder);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) target.error = errno;
}

bool same_leaf(const NameTarget& first, const NameTarget& second) {
  return first.folder_folds_case || second.folder_folds_case
             ? same_ascii_in_any_case(first.leaf, second.leaf)
             : first.leaf == second.leaf;
}

}  // namespace

bool disk_file_identity(std::FILE* stream, FileIdentity& identity) {
  return descriptor_identity(fileno(stream), identity);
}

NameTarget look_up_for_writing(std::string_view name) {
  NameTarget target;
  const std::string path(name);
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) {
    std::string final_name;
    if (errno != ENOENT) {
      target.error = errno;
    } else if (!name_after_links(path, final_name)) {
      target.error = errno;
    } else {
      look_up_missing(final_name, target);
    }
    return target;
  }
  if (S_ISDIR(status.st_mode)) {
    target.error = EISDIR;
    return target;
  }
  // A device or a pipe is opened by the writing alone: an opening here could hold a tape or end
  // the input of a program that reads the pipe.
  if (!S_ISREG(status.st_mode)) return target;
  target.kind = NameTarget::Kind::kFile;
  // Read where it may be, for the digest.
  if (const int reading = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); reading >= 0) {
    const bool known = descriptor_identity(reading, target.identity);
    close(reading);
    if (!known) target.kind = NameTarget::Kind::kOther;
  } else {
    target.identity.device = static_cast<std::uint64_t>(status.st_dev);
    target.identity.index = static_cast<std::uint64_t>(status.st_ino);
    state_of(status, target.identity.state);
    target.identity.numbers_may_differ = true;
  }
  // Asked, not tried: an opening to write would copy the file up into the upper folder of an
  // overlayfs, and tell a program that watches the file of a write.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) target.error = errno;
  return target;
}

#endif

bool one_file(const FileIdentity& first, const FileIdentity& second) {
  if (first.device == second.device && first.index == second.index) return true;
  if (!first.numbers_may_differ && !second.numbers_may_differ) return false;
  return first.state == second.state &&
         (!first.digest || !second.digest || *first.digest == *second.digest);
}

bool one_target(const NameTarget& first, const NameTarget& second) {
  using Kind = NameTarget::Kind;
  if (first.kind == Kind::kFile && second.kind == Kind::kFile) {
    return one_file(first.identity, second.identity);
  }
  // Two missing files are one when they would be made under one name in one folder, which the
  // folder's own numbers tell.
  return first.kind == Kind::kMissing && second.kind == Kind::kMissing &&
         first.identity.device == second.identity.device &&
         first.identity.index == second.identity.index && same_leaf(first, second);
}

bool leads_to(const NameTarget& target, const FileIdentity& file) {
  return target.kind == NameTarget::Kind::kFile && one_file(target.identity, file);
}

bool same_named_file(std::string_view first, std::string_view second) {
  if (first.empty() || second.empty()) return false;
  FileIdentity identities[2];
  const std::string_view names[] = {first, second};
  for (int i = 0; i < 2; ++i) {
    std::FILE* stream = open_file(names[i], "rb");
    if (stream == nullptr) return false;
    const bool known = disk_file_identity(stream, identities[i]);
    std::fclose(stream);
    if (!known) return false;
  }
  return one_file(identities[0], identities[1]);
}

}  // namespace platform
