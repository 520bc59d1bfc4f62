/*
 * Reads a stretch of an open file by positioned reads, adding up short ones until the count is met
 * or the file ends. A failed read gives -1 even when earlier rounds brought bytes.
 */
#include "file_read.h"

#ifdef _WIN32
#include "windows_handle.h"
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef _WIN32

std::int64_t read_at(std::FILE* file, std::int64_t offset, char* bytes, std::size_t count) {
  const HANDLE handle = windows_handle(file);
  std::size_t total = 0;
  while (total < count) {
    // The offset goes with each read; the handle's own position is not used.
    OVERLAPPED at = {};
    const auto position = static_cast<std::uint64_t>(offset) + total;
    // The 64-bit position travels in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD read = 0;
    if (!ReadFile(handle, bytes + total, static_cast<DWORD>(count - total), &read, &at)) {
      // A read that starts at or past the end may fail with this code, which counts as the end and
      // not as an error.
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
      // A signal came before any byte was read; total is unchanged, so the same position is asked
      // for again.
      if (errno == EINTR) continue;
      return -1;
    }
    if (read == 0) break;
    total += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(total);
}

#endif

}  // namespace platform
