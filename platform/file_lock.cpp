#include "file_lock.h"

#ifdef _WIN32
#include "windows_handle.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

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

}  // namespace platform
