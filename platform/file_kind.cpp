#include "file_kind.h"

#ifdef _WIN32
#include "windows_handle.h"
#else
#include <sys/stat.h>
#endif

namespace platform {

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

}  // namespace platform
