#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "files.h"
#include "files_internal.h"
#include "text_encoding.h"

namespace platform {

namespace {

constexpr std::wstring_view kLongForm = L"\\\\?\\";
constexpr std::wstring_view kLongFormOfShare = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDeviceForm = L"\\\\.\\";
constexpr std::wstring_view kShareForm = L"\\\\";
// Openings that only look leave others free to read, write, remove or rename the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring resolved_wide_path(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  // A buffer too small gets the size needed; asked again while the working folder changes.
  for (;;) {
    const auto size = static_cast<DWORD>(full.size());
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0) return name;
    full.resize(length);
    if (length < size) return full;
  }
}

// `name` itself, or its full path in the long form when too long for the file calls; false with
// errno EINVAL, as the C library refuses a name, for no valid UTF-8.
bool wide_file_path(std::string_view name, std::wstring& wide) {
  if (!wide_from_utf8(name, wide)) {
    errno = EINVAL;
    return false;
  }
  if (wide.empty() || wide.starts_with(kLongForm) || wide.starts_with(kDeviceForm)) return true;
  // The long form skips the system's own resolving, so it must hold the resolved full path.
  const std::wstring full = resolved_wide_path(wide);
  if (full.size() < MAX_PATH || full.starts_with(kDeviceForm)) return true;
  wide = full.starts_with(kShareForm)
             ? std::wstring(kLongFormOfShare) + full.substr(kShareForm.size())
             : std::wstring(kLongForm) + full;
  return true;
}

void take_numbers(const BY_HANDLE_FILE_INFORMATION& information, FileIdentity& identity) {
  identity.device = information.dwVolumeSerialNumber;
  identity.index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

bool is_folder(const BY_HANDLE_FILE_INFORMATION& information) {
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What the system tells of a file or folder on disk; false for a console, a pipe or NUL.
bool disk_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &information) != 0;
}

void take_state(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& information, FileState& state) {
  state.size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                         information.nFileSizeLow);
  state.modified =
      static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime);
  // Kept by the file systems that have a change time (NTFS); FAT has none.
  FILE_BASIC_INFO basic = {};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0) {
    state.changed = basic.ChangeTime.QuadPart;
  }
}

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
  if (!disk_information(handle, information) || is_folder(information)) return false;
  take_numbers(information, identity);
  take_state(handle, information, identity.state);
  identity.numbers_may_differ = numbers_may_differ(handle);
  identity.digest = identity.numbers_may_differ ? contents_digest(handle, identity.state.size)
                                                : std::nullopt;
  return true;
}

// The named file or folder, opened with `access` (0: only to ask about it).
HANDLE open_existing(const std::wstring& wide, DWORD access) {
  return CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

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
  const bool found = disk_information(handle, information) && is_folder(information);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!found) {
    target.error = ENOENT;
    return;
  }
  target.kind = NameTarget::Kind::kMissing;
  take_numbers(information, target.identity);
  target.leaf = utf8_from_wide(full.substr(separator + 1));
  target.folder_folds_case = true;
}

// The whole file, however long it grows: from offset 0 to the largest offset.
constexpr DWORD kWholeFile = MAXDWORD;

}  // namespace

NativeFile windows_handle(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool path_from_name(std::string_view name, std::filesystem::path& path) {
  // Not by std::filesystem::path, which may take a narrow name as ANSI or bytes, and throw.
  std::wstring wide;
  if (!wide_file_path(name, wide)) return false;
  path = std::move(wide);
  return true;
}

std::string full_path(std::string_view name) {
  std::wstring wide_name;
  if (!wide_from_utf8(name, wide_name)) return std::string(name);
  const std::wstring full = resolved_wide_path(wide_name);
  // A device (NUL, CON) resolves to \\.\NUL, which would lose its "\\." if it were normalised.
  if (full.starts_with(kDeviceForm)) return utf8_from_wide(full);
  return utf8_from_wide(std::filesystem::path(full).lexically_normal().native());
}

std::FILE* open_without_waiting(std::string_view name) {
  std::wstring wide_name;
  return wide_file_path(name, wide_name) ? _wfopen(wide_name.c_str(), L"rb") : nullptr;
}

// The C library's opening to read never waits on Windows, and refuses a folder.
std::FILE* open_for_reading(std::string_view name) { return open_without_waiting(name); }

std::FILE* open_for_writing(std::string_view name, bool& created) {
  created = false;
  std::wstring wide_name;
  if (!wide_file_path(name, wide_name)) return nullptr;
  // For update an existing file keeps its contents until it is cut. A file that another program
  // makes in between (EEXIST) is opened as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (std::FILE* existing = _wfopen(wide_name.c_str(), L"r+b")) return existing;
    if (errno != ENOENT) return nullptr;
    const int made = _wopen(wide_name.c_str(),
                            _O_WRONLY | _O_APPEND | _O_CREAT | _O_EXCL | _O_BINARY,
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

std::int64_t read_native_at(NativeFile file, std::int64_t offset, char* bytes, std::size_t count) {
  // A read at an offset moves the position of a handle opened for reads in turn, from which the
  // handle's stream reads on: it is put back.
  LARGE_INTEGER position = {};
  const bool known = SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT) != 0;
  std::size_t total = 0;
  bool failed = false;
  while (total < count) {
    OVERLAPPED at = {};
    const auto from = static_cast<std::uint64_t>(offset) + total;
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD read = 0;
    if (!ReadFile(file, bytes + total, static_cast<DWORD>(count - total), &read, &at)) {
      failed = GetLastError() != ERROR_HANDLE_EOF;
      break;
    }
    if (read == 0) break;
    total += read;
  }
  if (known) SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
  return failed ? -1 : static_cast<std::int64_t>(total);
}

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  return read_native_at(windows_handle(file), offset, bytes, count);
}

bool file_state(std::FILE* file, FileState& state) {
  const HANDLE handle = windows_handle(file);
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(handle, &information) == 0) return false;
  take_state(handle, information, state);
  return true;
}

bool truncate_to_empty(std::FILE* stream) { return _chsize_s(_fileno(stream), 0) == 0; }

bool is_regular_file(std::FILE* stream) {
  // Files and folders on disk are of the disk type; consoles, NUL, COM ports and pipes are not.
  return GetFileType(windows_handle(stream)) == FILE_TYPE_DISK;
}

bool lock_file(std::FILE* stream) {
  OVERLAPPED from_start = {};
  return LockFileEx(windows_handle(stream), LOCKFILE_EXCLUSIVE_LOCK, 0, kWholeFile, kWholeFile,
                    &from_start) != 0;
}

void unlock_file(std::FILE* stream) {
  OVERLAPPED from_start = {};
  UnlockFileEx(windows_handle(stream), 0, kWholeFile, kWholeFile, &from_start);
}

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
  if (disk_information(found, information) && is_folder(information)) {
    target.error = EACCES;  // as the C library refuses to open a folder
  } else if (handle_identity(found, target.identity)) {
    target.kind = NameTarget::Kind::kFile;
    const HANDLE writing = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (writing == INVALID_HANDLE_VALUE) {
      target.error = errno_of_opening(GetLastError());
    } else {
      CloseHandle(writing);
    }
  }
  CloseHandle(found);
  return target;
}

bool same_leaf(const NameTarget& first, const NameTarget& second) {
  std::wstring a;
  std::wstring b;
  return wide_from_utf8(first.leaf, a) && wide_from_utf8(second.leaf, b) &&
         CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace platform
