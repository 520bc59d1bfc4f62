/*
 * Tells whether two files are one by the numbers the system gives them, a device or volume and an
 * index on it, instead of comparing names. For an open stream the pair is copied out, and the
 * caller compares it with another. For two names the answer is given directly: on Windows both are
 * opened just long enough to be asked, elsewhere std::filesystem does the comparing.
 */
#include "file_identity.h"

#ifdef _WIN32
#include <string>

#include "file_name.h"
#include "windows_handle.h"
#else
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#endif

namespace platform {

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
  // Access 0 asks for neither reading nor writing, and without FILE_FLAG_BACKUP_SEMANTICS
  // CreateFileW would not open a folder.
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
  // The high half fills the upper 32 bits: high 1 and low 2 give 0x100000002.
  identity.index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return true;
}

bool same_named_file(std::string_view first, std::string_view second) {
  // Both handles stay open through the comparison, since an index may pass to another file once
  // its own is deleted.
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
  // S_ISREG turns away folders as well as pipes and devices, and identity is then left untouched.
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
