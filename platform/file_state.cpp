#include "file_state.h"

#ifdef _WIN32
#include "windows_handle.h"
#else
#include <sys/stat.h>
#endif

namespace platform {

#ifdef _WIN32

bool file_state(std::FILE* file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(windows_handle(file), &information) == 0) return false;
  state.size = static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                         information.nFileSizeLow);
  state.modified =
      static_cast<std::int64_t>((std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                                information.ftLastWriteTime.dwLowDateTime);
  return true;
}

#else

bool file_state(std::FILE* file, FileState& state) {
  struct stat status = {};
  if (fstat(fileno(file), &status) != 0) return false;
  state.size = static_cast<std::int64_t>(status.st_size);
#ifdef __APPLE__
  const struct timespec& modified = status.st_mtimespec;
#else
  const struct timespec& modified = status.st_mtim;
#endif
  state.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  return true;
}

#endif

}  // namespace platform
