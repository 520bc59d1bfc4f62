#include "file_identity.h"

#ifdef _WIN32
#include "windows_handle.h"
#else
#include <sys/stat.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {

bool identify(std::FILE* stream, BY_HANDLE_FILE_INFORMATION& information) {
  return GetFileInformationByHandle(windows_handle(stream), &information) != 0;
}

}  // namespace

bool same_file(std::FILE* first, std::FILE* second) {
  // A file is its volume and its index on that volume.
  BY_HANDLE_FILE_INFORMATION a = {};
  BY_HANDLE_FILE_INFORMATION b = {};
  return identify(first, a) && identify(second, b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

#else

bool same_file(std::FILE* first, std::FILE* second) {
  // A file is its device and its inode on that device.
  struct stat a = {};
  struct stat b = {};
  return fstat(fileno(first), &a) == 0 && fstat(fileno(second), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

#endif

}  // namespace platform
