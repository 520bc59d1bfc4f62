/*
 * Takes snapshots of an open file's size and times, and grades the difference between two of them.
 * The times are counts of 100 nanoseconds on Windows and of nanoseconds elsewhere, so only
 * snapshots from the same system can be compared.
 */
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
  // The change time is known to the file systems that keep one (NTFS); FAT has none.
  FILE_BASIC_INFO basic = {};
  // A failure here does not fail the call: changed keeps the value it had, 0 in a fresh FileState,
  // and two such states compare as equal in it.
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
  // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007.
  state.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
  state.changed = static_cast<std::int64_t>(changed.tv_sec) * 1000000000 + changed.tv_nsec;
  return true;
}

#endif

StateChange state_change(const FileState& before, const FileState& after) {
  // Tested before the status-change time, because a write commonly moves that too and would
  // otherwise pass for a mere change of status.
  if (after.size != before.size || after.modified != before.modified) return StateChange::kWritten;
  return after.changed != before.changed ? StateChange::kStatusOnly : StateChange::kNone;
}

}  // namespace platform
