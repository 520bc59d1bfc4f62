#include "files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>

#include <vector>

#include "text_encoding.h"
#include "windows_handle.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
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

std::string full_path(std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return (error ? path : full).lexically_normal().string();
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
  // An existing file is opened for update, which keeps its contents; only a missing one is
  // made, by appending. The write position stays at the start, where the cut puts the first
  // record.
  created = false;
  if (std::FILE* existing = open_wide(wide_name, L"r+b")) return existing;
  if (errno != ENOENT) return nullptr;
  std::FILE* made = open_wide(wide_name, L"ab");
  created = made != nullptr;
  return made;
}

void close_and_remove_created(std::FILE* stream, std::string_view name) {
  // The path of the open file itself, whatever name led to it.
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(windows_handle(stream), path.data(),
                                       static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length < path.size()) break;
    path.resize(length + 1);
  }
  std::fclose(stream);
  std::wstring wide_name;
  if (length > 0) {
    DeleteFileW(path.data());
  } else if (wide_file_path(name, wide_name)) {
    DeleteFileW(wide_name.c_str());
  }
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
  int fd = open(path.c_str(), kWriting);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), kWriting | O_CREAT | O_EXCL, kNewFileMode);
    // EEXIST: the name is a symbolic link to a file not there a moment ago, made through it.
    if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), kWriting | O_CREAT, kNewFileMode);
    created = fd >= 0;
  }
  return stream_without_waiting(fd, "ab");
}

void close_and_remove_created(std::FILE* stream, std::string_view name) {
  struct stat opened = {};
  const bool known = fstat(fileno(stream), &opened) == 0;
  std::fclose(stream);
  // The file itself, at the end of any links of the name, and only while it is the file opened.
  char* resolved = realpath(std::string(name).c_str(), nullptr);
  if (resolved == nullptr) return;
  struct stat now = {};
  if (known && stat(resolved, &now) == 0 && now.st_dev == opened.st_dev &&
      now.st_ino == opened.st_ino) {
    unlink(resolved);
  }
  std::free(resolved);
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

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  const HANDLE handle = windows_handle(file);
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

#else

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  const int descriptor = fileno(file);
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

#endif

#ifdef _WIN32

bool file_state(std::FILE* file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(windows_handle(file), &information) == 0) return false;
  state.size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                         information.nFileSizeLow);
  state.modified =
      static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime);
  // The change time is known to the file systems that keep one (NTFS); FAT has none.
  FILE_BASIC_INFO basic = {};
  if (GetFileInformationByHandleEx(windows_handle(file), FileBasicInfo, &basic, sizeof basic) != 0) {
    state.changed = basic.ChangeTime.QuadPart;
  }
  return true;
}

#else

bool file_state(std::FILE* file, FileState& state) {
  struct stat status = {};
  if (fstat(fileno(file), &status) != 0) return false;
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
  return true;
}

#endif

StateChange state_change(const FileState& before, const FileState& after) {
  if (after.size != before.size || after.modified != before.modified) return StateChange::kWritten;
  return after.changed != before.changed ? StateChange::kStatusOnly : StateChange::kNone;
}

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

#ifdef _WIN32

namespace {

bool identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information) != 0;
}

// A file is its volume and its index on that volume.
bool same_identity(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION a = {};
  BY_HANDLE_FILE_INFORMATION b = {};
  return identify(first, a) && identify(second, b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// A handle that only asks about the named file or folder, shared with every other opening.
HANDLE open_for_identity(std::string_view name) {
  std::wstring wide;
  if (!wide_file_path(name, wide) || wide.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

void close_if_open(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

}  // namespace

bool disk_file_identity(std::FILE* stream, FileIdentity& identity) {
  const HANDLE handle = windows_handle(stream);
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileType(handle) != FILE_TYPE_DISK || !identify(handle, information)) return false;
  identity.device = information.dwVolumeSerialNumber;
  identity.index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return true;
}

bool same_named_file(std::string_view first, std::string_view second) {
  const HANDLE a = open_for_identity(first);
  const HANDLE b = open_for_identity(second);
  // Devices (NUL, CON) are never the same file, as std::filesystem::equivalent has it.
  const bool same = GetFileType(a) == FILE_TYPE_DISK && same_identity(a, b);
  close_if_open(a);
  close_if_open(b);
  return same;
}

#else

bool disk_file_identity(std::FILE* stream, FileIdentity& identity) {
  struct stat status = {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool same_named_file(std::string_view first, std::string_view second) {
  if (first.empty() || second.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(std::string(first), std::string(second), error) && !error;
}

#endif

}  // namespace platform
